#include "processor/PluginProcessor.h"

MottleweftAudioProcessor::MottleweftAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    for (auto& band : lfoRandom)
        for (auto& generator : band)
            generator.setSeedRandomly();

    params.fillFrom(apvts);

    midiLearn.loadMidiMap();
    midiLearn.setParameterState(apvts);
    midiLearn.openMidiInputs();

    uiSettings.copyLayoutKeysInto(apvts.state);
}

void MottleweftAudioProcessor::releaseResources()
{
    for (auto& buffer : bandOutPrev)
        buffer.clear();
}

// The plug-in wrappers' factory.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MottleweftAudioProcessor();
}
