#pragma once

// One processor, prepared and running, that a fuzz target keeps for the whole process and feeds
// input after input, as a host keeps a plug-in through a session.

#include <juce_events/juce_events.h>

#include "processor/PluginProcessor.h"

namespace fuzzsupport
{

class ProcessorHost
{
public:
    // Builds the processor and prepares it for stereo blocks at 48 kHz. Call after the process has
    // its temporary HOME (with no MIDI-learn map in it).
    ProcessorHost();

    // Processes a few blocks of a sine; false when any output sample is not finite.
    bool processesFinite();

    // The state the processor saves now.
    juce::MemoryBlock savedState();

    // Whether the processor's state, loaded back into it, saves as the same bytes.
    bool stateReloadsToItself();

    MottleweftAudioProcessor& processor() noexcept { return audioProcessor; }

private:
    static constexpr int blockSize = 256;

    juce::ScopedJuceInitialiser_GUI juce;
    MottleweftAudioProcessor audioProcessor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    int samplesDone = 0;
};

} // namespace fuzzsupport
