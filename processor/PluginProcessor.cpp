/*
 * Sets the processor up, reseeds its random sources for repeatable runs and clears the bands'
 * previous output on release.
 */
#include "processor/PluginProcessor.h"

MottleweftAudioProcessor::MottleweftAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    for (auto& band : lfoRandom)
        for (auto& generator : band)
            generator.setSeedRandomly();

    // The apvts member is complete by now, since members are initialised before this body runs, so
    // the ids can be looked up.
    params.fillFrom(apvts);

    midiLearn.loadMidiMap();
    midiLearn.setParameterState(apvts);
    midiLearn.openMidiInputs();

    uiSettings.copyLayoutKeysInto(apvts.state);

    if (wrapperType == wrapperType_LV2)
        hostValuePublisher = std::make_unique<HostValuePublisher>(*this);
}

void MottleweftAudioProcessor::reseedForTesting(std::uint32_t seed) noexcept
{
    // One counter runs through all the sources, so each gets its own seed: from 1, band 0's
    // engines take 1 and 2 and its LFO generators start at 3.
    std::uint32_t next = seed;
    for (size_t band = 0; band < (size_t) mottleweft::numBands; ++band)
    {
        enginesL[band].reseedForTesting(next++);
        enginesR[band].reseedForTesting(next++);
        for (auto& generator : lfoRandom[band])
            generator.setSeed((juce::int64) next++);
    }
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
