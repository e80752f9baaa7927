#pragma once

#include <string>

#include <juce_core/juce_core.h>

// The text of a byte string from the update service: up to its first zero byte, decoded as UTF-8
// when it is well-formed UTF-8 (no stray continuation bytes, overlong forms, surrogates, values
// above U+10FFFF or truncated sequences), otherwise read as Latin-1, one character per byte. Any
// thread.
juce::String updateUtf8(const std::string& bytes);
