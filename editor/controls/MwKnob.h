#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary slider that shares the mouse wheel with the scrolling page around it: on a scrollable
// page only a wheel near the dial's centre turns the knob; a wheel over the rim, or while the page
// is still taking a wheel gesture, scrolls the page. Message thread only.
class MwKnob : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MwKnob)
};
