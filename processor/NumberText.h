#pragma once

#include <juce_core/juce_core.h>

// Floating-point numbers in text from outside the program (host states, presets, the settings
// file), read as the framework reads them but without its undefined behaviour: its reader collects
// the digits of an exponent in an int, which overflows past nine digits ("1e99999999999"). Any
// thread.
namespace mottleweft::numberText
{

// The number that juce::String::getDoubleValue finds at the start of text: blanks skipped, a sign,
// digits with one point and an exponent, or "nan" and "inf" in any letter case; 0 when there is no
// number. An exponent too long for the framework's reader gives the infinity or the zero it stands
// for.
double readDouble(const juce::String& text);

// Whether the framework's own reader of floating-point numbers, which a juce::var's conversion to
// a float or a double uses, may be given text: true unless it holds a number whose exponent that
// reader would overflow on.
bool frameworkReadsSafely(const juce::String& text);

} // namespace mottleweft::numberText
