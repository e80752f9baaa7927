#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a scrolling page offers a control inside it, so that a knob can hand the mouse wheel on to
// the page without knowing the page's class. Message thread only.
class MwScrollHost
{
public:
    virtual ~MwScrollHost() = default;

    // True when the page can scroll at all.
    virtual bool isBodyScrollable() const = 0;

    // True while a recent wheel event went to the page, so further wheel events belong to it too.
    virtual bool isPageWheelLatched() const = 0;

    // Scrolls the page by one wheel event, given in scrollHostComponent()'s coordinates.
    virtual void pageWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&) = 0;

    // The component whose coordinates pageWheel expects.
    virtual juce::Component* scrollHostComponent() = 0;
};
