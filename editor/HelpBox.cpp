#include "editor/HelpBox.h"

#include <cmath>

#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"

namespace
{

constexpr float maxLineWidth = 280.0f;
constexpr int textMargin = 9; // on each side of the text
constexpr int edgeMargin = 4; // between the box and the content's edges
const juce::Point<int> pointerGap { 16, 20 };

// One axis of the placement: after the pointer, or before it when the box would pass the limit;
// then kept within edgeMargin..limit - size (the near edge wins when both cannot hold).
int placeOnAxis(int pointer, int gap, int size, int limit)
{
    auto position = pointer + gap;
    if (position + size > limit)
        position = pointer - size - gap;
    if (position < edgeMargin)
        return edgeMargin;
    return juce::jmin(position, juce::jmax(limit - size, edgeMargin));
}

} // namespace

void mwLayOutHelpText(juce::TextLayout& layout, const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.append(text, mwVerdanaFont(12.0f).withExtraKerningFactor(0.08f), textColour);
    attributed.setJustification(juce::Justification::topLeft);
    layout.createLayoutWithBalancedLineLengths(attributed, maxLineWidth);
}

juce::Point<int> mwHelpBoxSize(const juce::TextLayout& layout)
{
    return { (int) std::ceil(layout.getWidth()) + 2 * textMargin,
             (int) std::ceil(layout.getHeight()) + 2 * textMargin };
}

juce::Rectangle<int> mwPlaceHelpBox(juce::Point<int> pointer, juce::Point<int> size, juce::Point<int> contentSize)
{
    const auto limit = contentSize - juce::Point<int>(edgeMargin, edgeMargin);
    return { placeOnAxis(pointer.x, pointerGap.x, size.x, limit.x),
             placeOnAxis(pointer.y, pointerGap.y, size.y, limit.y), size.x, size.y };
}
