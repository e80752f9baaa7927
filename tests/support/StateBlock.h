#pragma once

// A host state as the processor writes it, around any text: the framework's binary XML header
// (magic and length) before it and a 0 byte after it.

#include <optional>
#include <string>

#include <juce_core/juce_core.h>

namespace testsupport
{

// The block around text; the length field holds the text's length unless given.
inline juce::MemoryBlock blockWithText(const std::string& text, std::optional<juce::uint32> length = {})
{
    juce::MemoryOutputStream out;
    out.writeInt((int) 0x21324356);
    out.writeInt((int) length.value_or((juce::uint32) text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

} // namespace testsupport
