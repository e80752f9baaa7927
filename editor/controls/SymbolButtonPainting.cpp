/*
 * Draws the background first and hands back a colour, so the caller paints its symbol after this
 * call, on top.
 */
#include "editor/controls/SymbolButtonPainting.h"

juce::Colour mwPaintSymbolButtonBackground(juce::Button& button, juce::Graphics& g,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    button.getLookAndFeel().drawButtonBackground(g, button,
                                                 button.findColour(juce::TextButton::buttonColourId),
                                                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    // The factor scales the colour's own alpha: 0.5 on a disabled button becomes 0.2.
    return button.findColour(juce::TextButton::textColourOffId)
        .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.4f);
}
