#pragma once

#include <map>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

// The MIDI-learn map file's format: an XML element "MidiMap" with one child "Entry" per binding,
// carrying the attributes "cc" (controller number) and "param" (parameter id).
namespace MidiMapFile
{

struct Entry
{
    int cc = 0;
    juce::String paramId;
};

// The usable entries of file in document order: a "cc" of 0 or more and a non-empty "param" (message
// thread). The root's tag and the children's tags are not examined. std::nullopt when file is not an
// existing file; an empty list when it holds no readable XML or XML refused as damaged or hostile
// (too long, nested too deep, with entities or too many elements).
std::optional<std::vector<Entry>> read(const juce::File& file);

// Replaces file with one entry per binding in ascending controller order, creating its folder first
// (message thread). Returns false, leaving an earlier file as it was, when the file could not be
// written completely.
bool write(const juce::File& file, const std::map<int, juce::String>& ccToParam);

} // namespace MidiMapFile
