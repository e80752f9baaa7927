/*
 * Draws the fold control from its public fields and passes a press to onClick; nothing here flips
 * expanded or repaints, so the owner's callback has to do both.
 */
#include "editor/CollapseControl.h"

#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"

namespace
{

const juce::Colour headerOutline { 0xff333333 };
const juce::Colour triangleColour { 0xff999999 };

} // namespace

void CollapseControl::mouseDown(const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a control without a callback ignores the press.
    if (onClick)
        onClick();
}

void CollapseControl::paint(juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    auto cx = w * 0.5f;
    if (headerStyle)
    {
        // The inset of 1 leaves room for the outline's stroke; jmax keeps sizes under 2 from going
        // negative.
        const juce::Rectangle<float> box(1.0f, 1.0f, juce::jmax(0.0f, w - 2.0f), juce::jmax(0.0f, h - 2.0f));
        g.setColour(bgMid);
        g.fillRoundedRectangle(box, 3.0f);
        g.setColour(headerOutline);
        g.drawRoundedRectangle(box, 3.0f, 0.6f);
        cx = 12.0f;
    }
    const auto cy = h * 0.5f;

    juce::Path triangle;
    if (expanded)
        triangle.addTriangle(cx - 4.0f, cy - 3.0f, cx + 4.0f, cy - 3.0f, cx, cy + 4.0f);
    else
        triangle.addTriangle(cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 4.0f, cy);
    g.setColour(triangleColour);
    g.fillPath(triangle);

    if (headerStyle)
    {
        g.setColour(dimText);
        g.setFont(mwVerdanaFont(9.0f).withExtraKerningFactor(0.08f));
        // Starts at 24, clear of the triangle's tip at 16, and ends 4 short of the right edge.
        g.drawText(label, juce::Rectangle<float>(24.0f, 0.0f, w - 28.0f, h), juce::Justification::centredLeft,
                   false);
    }
}
