#pragma once

#include <juce_core/juce_core.h>

// The interface's millisecond clock: the wheel latch, the wheel flush, the spectrum's scroll pause,
// the analyser's wait for the band path and the scroll thumb's fade all read it. It is JUCE's
// 32-bit millisecond counter, which wraps after about 49 days; every user takes differences in
// unsigned 32-bit arithmetic, so a wrap does no harm. Tests replace `source` to step time by hand.
// Message thread only.
struct UiClock
{
    using Source = juce::uint32 (*)();

    // The current count in milliseconds.
    static juce::uint32 now() { return source(); }

    // Milliseconds from `earlier` to now, correct across a wrap of the counter.
    static juce::uint32 since(juce::uint32 earlier) { return now() - earlier; }

    inline static Source source = &juce::Time::getMillisecondCounter;
};
