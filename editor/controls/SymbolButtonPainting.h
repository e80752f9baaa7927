#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints the background of a button that draws a symbol instead of text, through the button's
// look-and-feel with its TextButton::buttonColourId colour, and returns the symbol's colour: its
// TextButton::textColourOffId at 40 % opacity when the button is disabled. Message thread.
juce::Colour mwPaintSymbolButtonBackground(juce::Button& button, juce::Graphics& g,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);
