#pragma once

// What the scrolling tests share: an interface clock that the test steps by hand, and mouse and
// wheel events made up for a component.

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/UiClock.h"

namespace mwtest
{

// Replaces the interface clock while it lives; `now` is the time every reader sees.
class ManualUiClock
{
public:
    explicit ManualUiClock(juce::uint32 start) : previous(UiClock::source)
    {
        now = start;
        UiClock::source = [] { return now; };
    }

    ~ManualUiClock() { UiClock::source = previous; }

    void advance(juce::uint32 ms) { now += ms; }

    inline static juce::uint32 now = 0;

private:
    UiClock::Source previous;
};

// A mouse event on `component` at `position` (its coordinates), pressed at `downPosition`, with
// `mods` held. Each event gets a time of its own: JUCE's sliders ignore a wheel event that comes
// at the same time as the one before.
inline juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> downPosition = {},
                                     juce::ModifierKeys mods = {})
{
    static juce::int64 clock = 1000;
    const juce::Time time(++clock);
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             time,
             downPosition,
             time,
             1,
             false };
}

// One notch of a mouse wheel on X11 (JUCE reports 50 / 256), positive = turned down.
inline juce::MouseWheelDetails wheelNotches(float notches)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -notches * 50.0f / 256.0f;
    return wheel;
}

} // namespace mwtest
