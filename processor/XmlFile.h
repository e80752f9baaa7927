#pragma once

#include <memory>

#include <juce_core/juce_core.h>

// Reading and writing the program's own XML files (presets, the MIDI-learn map): a file that is
// damaged, hand-edited or hostile is refused instead of parsed, and a write that fails leaves the
// earlier file as it was.
namespace mottleweft
{

// The document element of file, read through parseXmlText; a UTF-8 byte-order mark in front of the
// text is allowed, as text editors may add one. Null when the file is missing, cannot be read, is
// longer than maxXmlTextBytes or holds no acceptable XML. Any thread.
std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file);

// Writes xml in the framework's default text format to a temporary file beside file, which then
// replaces it. Returns false, with an earlier file unchanged and nothing left behind, when file is
// a folder or the text could not be written completely or not put in place. Any thread, one writer
// per file.
bool replaceFileWithXml(const juce::File& file, const juce::XmlElement& xml);

} // namespace mottleweft
