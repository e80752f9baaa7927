#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the hover-help box over the editor content. The content keeps it at its full size and in
// front of its other children; it never takes a mouse click, so the pointer reaches the controls
// below as if it were not there. Message thread only.
class HelpTooltipOverlay : public juce::Component
{
public:
    HelpTooltipOverlay();

    // Shows `layout` (owned by the caller, which keeps it alive while shown) in `newBox`, in this
    // component's coordinates; an empty box or a null layout shows nothing. Repaints only the old
    // and the new box, each grown by 2 units.
    void show(juce::Rectangle<int> newBox, const juce::TextLayout* newLayout);

    // The box shown now; empty while nothing is shown.
    juce::Rectangle<int> getBox() const noexcept { return box; }

    // Whether a text is shown.
    bool isShowing() const noexcept { return layout != nullptr; }

    // The box: a panel-coloured rounded rectangle with a thin outline in the first band's colour,
    // the text 9 units in from its top-left corner.
    void paint(juce::Graphics&) override;

private:
    juce::Rectangle<int> box;
    const juce::TextLayout* layout = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpTooltipOverlay)
};
