#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

#include "processor/SignalMath.h"

namespace
{

template <typename Smoother>
void snapToTarget(Smoother& smoother) noexcept
{
    smoother.setCurrentAndTargetValue(smoother.getTargetValue());
}

} // namespace

void MottleweftAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    using namespace mottleweft;

    // Two channels at least: a mono or disabled output bus may still come with a stereo input, and
    // every band's filter and buffers must hold both of its channels.
    preparedChannels = std::max(2, getTotalNumOutputChannels());
    preparedSampleRate = sampleRate;
    chunkSize = std::max(1, maximumExpectedSamplesPerBlock);
    const int ramp = rampSteps(sampleRate);
    const auto rate = (float) sampleRate;

    dryBuffer.setSize(preparedChannels, chunkSize);
    dryBuffer.clear();
    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        sampleControls[band].assign((size_t) chunkSize, GrainControls {});
        sampleGatePhases[band].assign((size_t) chunkSize, 0.0f);
        sampleGains[band].assign((size_t) chunkSize, 0.0f);
    }
    sampleFilterLanes.assign((size_t) chunkSize, BandFilterLanes {});
    filterScratch.setSize(2, chunkSize);
    sampleEnvelopes.assign((size_t) chunkSize, 0.0f);
    sampleCutoffs.assign((size_t) chunkSize, 0.0f);
    sampleResonances.assign((size_t) chunkSize, 0.0f);
    bandFilters.prepare(sampleRate);

    for (auto* smoother : { &inputGainSmoother, &outputGainSmoother, &mixSmoother })
        smoother->reset(ramp);
    inputGainSmoother.setCurrentAndTargetValue(dbToGain(params.dryIn->get()));
    outputGainSmoother.setCurrentAndTargetValue(dbToGain(params.masterOut->get()));
    mixSmoother.setCurrentAndTargetValue(params.masterMix->get());

    wetEnvelope = 0.0f;
    envRise = onePoleCoefficient(0.01f, rate);
    envFall = onePoleCoefficient(0.2f, rate);
    lfoOnCoeff = lfoSwitchCoefficient(sampleRate);

    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        enginesL[band].prepare(sampleRate);
        enginesR[band].prepare(sampleRate);

        gatePhaseAcc[band].phase = 0.0f;
        gatePhaseAcc[numBands + band].phase = 0.0f;

        for (int target = 0; target < mottleweft::numLfoTargets; ++target)
        {
            lfoPhase[band][target] = 0.0f;
            lfoHeld[band][target] = drawLfoHeldValue(lfoRandom[band][target]);
        }

        for (auto* buffer : { &bandOutPrev[band], &bandWork[band] })
        {
            buffer->setSize(preparedChannels, chunkSize);
            buffer->clear();
        }

        for (auto* smoother :
             { &bandGainSmoother[band], &grainMixSmoother[band], &bleedSmoother[band], &widthSmoother[band] })
            smoother->reset(ramp);
        centreSmoother[band].reset(ramp);
        snapBandSmoothers(band);
        bleedSmoother[band].setCurrentAndTargetValue(bleedAmountOf(band));

        bandDisplayCentre[band].store(params.bandCenter[band]->get(), std::memory_order_relaxed);
        bandDisplayWidth[band].store(params.bandWidth[band]->get(), std::memory_order_relaxed);

        lfoOnAmount[band] = params.lfoOn[band]->get() ? 1.0f : 0.0f;
    }

    if (hostValuePublisher != nullptr)
        hostValuePublisher->publishAll();
}

void MottleweftAudioProcessor::silenceAll() noexcept
{
    for (size_t band = 0; band < (size_t) mottleweft::numBands; ++band)
    {
        enginesL[band].panic();
        enginesR[band].panic();
        gatePhaseAcc[band].phase = 0.0f;
        gatePhaseAcc[mottleweft::numBands + band].phase = 0.0f;
        bandFilters.reset((int) band);
        bandOutPrev[band].clear();
        bandWork[band].clear();

        snapToTarget(bandGainSmoother[band]);
        snapToTarget(grainMixSmoother[band]);
        snapToTarget(bleedSmoother[band]);
        snapToTarget(widthSmoother[band]);
        snapToTarget(centreSmoother[band]);
    }

    dryBuffer.clear();
    wetEnvelope = 0.0f;
    snapToTarget(inputGainSmoother);
    snapToTarget(outputGainSmoother);
    snapToTarget(mixSmoother);
}

void MottleweftAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;

    if (panicRequested.exchange(false))
        silenceAll();

    // A host that reports no tempo keeps the last one; a tempo that is not a positive number is
    // replaced by 120 BPM, which every tempo-locked stage can divide by.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto tempo = position->getBpm())
                bpm.store(std::isfinite(*tempo) && *tempo > 0.0 ? *tempo : 120.0, std::memory_order_relaxed);

    // Controller changes go to MIDI learn. The raw bytes are read in place: copying events into
    // juce::MidiMessage objects would allocate for SysEx on the audio thread.
    for (const auto event : midiMessages)
        if (event.numBytes >= 3 && (event.data[0] & 0xF0) == 0xB0)
            midiLearn.handleCC(event.data[1], event.data[2], apvts);

    // Output channels without an input hold whatever the host left in them.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    const int chunk = std::max(1, chunkSize);
    const int numSamples = buffer.getNumSamples();
    if (numSamples <= chunk)
    {
        processChunk(buffer);
        return;
    }

    // Longer blocks than prepared are processed in place, in slices that refer to the host's memory.
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        juce::AudioBuffer<float> slice(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset,
                                       std::min(chunk, numSamples - offset));
        processChunk(slice);
    }
}
