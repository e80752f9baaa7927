#include "editor/HelpTooltipOverlay.h"

#include "editor/controls/Palette.h"

namespace
{

constexpr float cornerSize = 4.0f;
constexpr float textInset = 9.0f;

} // namespace

HelpTooltipOverlay::HelpTooltipOverlay()
{
    setInterceptsMouseClicks(false, false);
}

void HelpTooltipOverlay::show(juce::Rectangle<int> newBox, const juce::TextLayout* newLayout)
{
    const auto oldBox = box;
    box = newBox;
    layout = newBox.getWidth() > 0 && newBox.getHeight() > 0 ? newLayout : nullptr;

    // The box's outline is drawn half a unit inside it; 2 units around it cover any rounding of
    // the scaled window.
    const auto changed = oldBox.getUnion(newBox); // an empty box adds nothing to the union
    if (!changed.isEmpty())
        repaint(changed.expanded(2).getIntersection(getLocalBounds()));
}

void HelpTooltipOverlay::paint(juce::Graphics& g)
{
    const auto area = box.toFloat();
    if (area.getWidth() < 1.0f || area.getHeight() <= 0.0f || layout == nullptr)
        return;

    g.setColour(bgPanel);
    g.fillRoundedRectangle(area, cornerSize);

    g.setColour(bandColours[0].withAlpha((juce::uint8) 0x8c));
    g.drawRoundedRectangle(area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax(area.getWidth() - 1.0f, 0.0f),
                           juce::jmax(area.getHeight() - 1.0f, 0.0f), cornerSize, 1.0f);

    layout->draw(g, { area.getX() + textInset, area.getY() + textInset,
                      juce::jmax(area.getWidth() - textInset, 0.0f), juce::jmax(area.getHeight() - textInset, 0.0f) });
}
