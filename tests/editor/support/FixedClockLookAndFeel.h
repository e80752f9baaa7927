#pragma once

// The editor's look-and-feel with the wall clock that times the MIDI-learn ring's pulse stopped at
// a moment the test chooses, so that a picture of the ring is always the same.

#include "editor/controls/MottleweftLookAndFeel.h"

namespace mwtest
{

class FixedClockLookAndFeel : public MottleweftLookAndFeel
{
public:
    juce::int64 millis = 250; // the pulse at its strongest, 0.7

protected:
    juce::int64 wallClockMillis() const override { return millis; }
};

} // namespace mwtest
