#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter tree takes in its parameters' changes on its own timer, 20 to 500 ms apart (and
// later still on a busy message thread), and only then records them in its undo manager. This
// takes every pending change in at once, so that it joins the undo step that is open now rather
// than whichever step is open when the timer next fires. Message thread only.
inline void mwRecordPendingChanges(juce::AudioProcessorValueTreeState& apvts)
{
    apvts.copyState();
}
