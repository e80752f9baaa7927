#pragma once

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

namespace mottleweft
{

// The one way XML from outside the program (host state, preset files, the MIDI-learn map file) is
// parsed.

// Largest text that is parsed at all, in bytes. A full state is about 12 KB.
inline constexpr size_t maxXmlTextBytes = 4 * 1024 * 1024;

// Deepest element nesting that is parsed at all. The parameter tree is two levels deep (the root
// and its PARAM children); the margin leaves room for unknown children that carry their own.
inline constexpr int maxXmlNesting = 16;

// Most elements and most attributes (each counted over the whole text) that are parsed at all. A
// full state has 245 elements and about 500 attributes. The framework keeps every element and
// attribute name in one sorted pool and looks properties up one by one, so the time to load a text
// grows with the square of these counts: a few MiB of distinct names would hold the host for
// minutes.
inline constexpr int maxXmlElements = 4096;
inline constexpr int maxXmlAttributes = 4096;

// Parses XML text that came from outside (a saved parameter tree, a map file): UTF-8, at most
// numBytes long, ended earlier by a 0 byte. Returns null when the text holds no XML element, and
// refuses unparsed (null) a text that is longer than maxXmlTextBytes, is not well-formed UTF-8, nests
// elements deeper than maxXmlNesting, has more elements or attributes than maxXmlElements or
// maxXmlAttributes, carries a document type declaration or an entity other than the five XML names
// and character references, has a malformed tag or one that names an attribute twice, or follows a
// processing instruction inside an element by anything but blanks, comments and a tag. The
// framework's parser recurses once per nesting level, expands declared entities recursively, steps
// past the end of a cut UTF-8 sequence and loops for ever on text after an instruction, so such text
// must never reach it. Any thread.
std::unique_ptr<juce::XmlElement> parseXmlText(const char* utf8, size_t numBytes);

// The same for text already in a string. Any thread.
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);

} // namespace mottleweft
