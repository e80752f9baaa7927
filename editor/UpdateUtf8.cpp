/*
 * Checks the bytes once, then hands them to one of two decoders.
 */
#include "editor/UpdateUtf8.h"

#include <cstring>
#include <vector>

#include "processor/WellFormedUtf8.h"

juce::String updateUtf8(const std::string& bytes)
{
    const auto size = std::strlen(bytes.c_str());
    if (mottleweft::isWellFormedUtf8(bytes.data(), size))
        return juce::String::fromUTF8(bytes.data(), static_cast<int>(size));

    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<juce::juce_wchar> latin1(text, text + size);
    // The pointer constructor reads up to a zero, so the array needs its own.
    latin1.push_back(0);
    return juce::String(juce::CharPointer_UTF32(latin1.data()));
}
