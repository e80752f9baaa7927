#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours. Each source that includes this header gets its own constant copies; nothing
// changes them at run time.
const juce::Colour bgDark { 0xff080808 };
const juce::Colour bgMid { 0xff141414 };
const juce::Colour bgPanel { 0xff1e1e1e };
const juce::Colour textColour { 0xfff7f7f7 };
const juce::Colour dimText { 0xffb4b4b4 };
const juce::Colour sectionBg { 0xff0a0a0a };
const juce::Colour sectionBorder { 0xff222222 };

// Accent of each band, band 0 (low) to band 3 (high).
const juce::Colour bandColours[4] {
    juce::Colour { 0xffffd42a },
    juce::Colour { 0xffff63d4 },
    juce::Colour { 0xff2ae2ff },
    juce::Colour { 0xffb871ff },
};
