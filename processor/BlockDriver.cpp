#include "processor/PluginProcessor.h"

void MottleweftAudioProcessor::prepareToPlay(double, int maximumExpectedSamplesPerBlock)
{
    chunkSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
}

void MottleweftAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Until the band path exists the input passes through; output channels without an input are
    // silent.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}
