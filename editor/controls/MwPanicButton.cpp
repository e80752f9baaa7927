/*
 * Paints the button background first, then a centred exclamation mark over it in the colour the
 * background painter returns for the highlighted and pressed state.
 */
#include "editor/controls/MwPanicButton.h"

#include "editor/controls/Fonts.h"
#include "editor/controls/SymbolButtonPainting.h"

MwPanicButton::MwPanicButton() : juce::Button("Panic") {}

void MwPanicButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                bool shouldDrawButtonAsDown)
{
    const auto colour =
        mwPaintSymbolButtonBackground(*this, g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour(colour);
    g.setFont(mwVerdanaFont(16.0f, juce::Font::bold).withExtraKerningFactor(0.08f));
    g.drawText("!", getLocalBounds().toFloat(), juce::Justification::centred, false);
}
