#include "processor/PluginProcessor.h"

void MottleweftAudioProcessor::prepareToPlay(double, int maximumExpectedSamplesPerBlock)
{
    chunkSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
}

void MottleweftAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;

    // Controller changes go to MIDI learn. The raw bytes are read in place: copying events into
    // juce::MidiMessage objects would allocate for SysEx on the audio thread.
    for (const auto event : midiMessages)
        if (event.numBytes >= 3 && (event.data[0] & 0xF0) == 0xB0)
            midiLearn.handleCC(event.data[1], event.data[2], apvts);

    // Until the band path exists the input passes through; output channels without an input are
    // silent.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}
