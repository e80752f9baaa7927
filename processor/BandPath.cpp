#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "processor/BandLfo.h"
#include "processor/BandTargets.h"
#include "processor/DuckedMix.h"
#include "processor/LfoTargets.h"
#include "processor/SignalMath.h"
#include "processor/SoftLimiter.h"

namespace
{

// Host samples that are not finite become silence here, so that none reaches a filter, an engine's
// capture or an envelope, where it would stay long after the host sends numbers again.
void silenceNonFinite(juce::AudioBuffer<float>& chunk, int numChannels) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = chunk.getWritePointer(channel);
        for (int i = 0; i < chunk.getNumSamples(); ++i)
            if (!std::isfinite(samples[i]))
                samples[i] = 0.0f;
    }
}

// One band's LFO parameters as plain values, targets in LfoTarget order.
mottleweft::LfoSettings lfoSettingsOf(const ParameterPointers& params, size_t band) noexcept
{
    using BandFloats = std::array<juce::AudioParameterFloat*, mottleweft::numBands> ParameterPointers::*;
    using P = ParameterPointers;
    static constexpr BandFloats depths[] = { &P::lfoD_ctr, &P::lfoD_wid, &P::lfoD_mix, &P::lfoD_pit,
                                             &P::lfoD_sct, &P::lfoD_gph, &P::lfoD_siz, &P::lfoD_den,
                                             &P::lfoD_rev, &P::lfoD_drv };
    static constexpr BandFloats offsets[] = { &P::lfoP_ctr, &P::lfoP_wid, &P::lfoP_mix, &P::lfoP_pit,
                                              &P::lfoP_sct, &P::lfoP_gph, &P::lfoP_siz, &P::lfoP_den,
                                              &P::lfoP_rev, &P::lfoP_drv };
    static constexpr BandFloats multipliers[] = { &P::lfoM_ctr, &P::lfoM_wid, &P::lfoM_mix, &P::lfoM_pit,
                                                  &P::lfoM_sct, &P::lfoM_gph, &P::lfoM_siz, &P::lfoM_den,
                                                  &P::lfoM_rev, &P::lfoM_drv };
    static_assert(std::size(depths) == mottleweft::numLfoTargets);

    mottleweft::LfoSettings settings;
    settings.on = params.lfoOn[band]->get();
    settings.sync = params.lfoSync[band]->get();
    settings.rateHz = params.lfoRate[band]->get();
    settings.syncNum = (float) params.lfoSyncNum[band]->get();
    settings.syncDen = (float) params.lfoSyncDen[band]->get();
    settings.shapeIndex = params.lfoShape[band]->getIndex();
    for (size_t t = 0; t < (size_t) mottleweft::numLfoTargets; ++t)
    {
        settings.depth[t] = (params.*depths[t])[band]->get();
        settings.phaseOffset[t] = (params.*offsets[t])[band]->get();
        settings.multiplier[t] = (params.*multipliers[t])[band]->get();
    }
    return settings;
}

// The chunk length from which the dry mix runs in two passes, the wet follower first.
constexpr int minSamplesForTwoPasses = 16;

bool allFinite(const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    // A float is infinite or NaN when its exponent bits are all set. Testing the bits of every
    // sample without an early exit lets the loop run on several samples at once.
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    std::uint32_t nonFinite = 0;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            std::memcpy(&bits, samples + i, sizeof bits);
            nonFinite |= (bits & exponentBits) == exponentBits ? 1u : 0u;
        }
    }
    return nonFinite == 0;
}

GrainControls controlsOf(const BandTargets& t) noexcept
{
    return { t.grainSizeMs, t.scatter, t.pitch, t.drive, t.grainMix, t.density, t.reverseProbability };
}

} // namespace

float MottleweftAudioProcessor::bleedAmountOf(size_t band) const noexcept
{
    const float amount = params.feedbackAmt[band]->get();
    return amount > 0.001f ? amount : 0.0f;
}

void MottleweftAudioProcessor::snapBandSmoothers(size_t band) noexcept
{
    bandGainSmoother[band].setCurrentAndTargetValue(mottleweft::dbToGain(params.bandGain[band]->get()));
    grainMixSmoother[band].setCurrentAndTargetValue(params.grainMix[band]->get());
    widthSmoother[band].setCurrentAndTargetValue(params.bandWidth[band]->get());
    centreSmoother[band].setCurrentAndTargetValue(params.bandCenter[band]->get());
}

void MottleweftAudioProcessor::processChunk(juce::AudioBuffer<float>& chunk) noexcept
{
    using namespace mottleweft;

    // Against the prepared count, so that one mono block does not turn later stereo blocks mono.
    const int numChannels = std::min(chunk.getNumChannels(), preparedChannels);
    if (numChannels == 0)
        return;

    const int numSamples = chunk.getNumSamples();

    inputGainSmoother.setTargetValue(dbToGain(params.dryIn->get()));
    inputGainSmoother.applyGain(chunk, numSamples);
    silenceNonFinite(chunk, numChannels);

    spectrumFifo.push(chunk.getReadPointer(0), numSamples);

    dryBuffer.setSize(numChannels, numSamples, false, false, true);
    for (int channel = 0; channel < numChannels; ++channel)
        dryBuffer.copyFrom(channel, 0, chunk, channel, 0, numSamples);

    for (auto& work : bandWork)
        work.setSize(numChannels, numSamples, false, false, true);

    // Each band's modulation first, then the four bands' filters in one pass over the chunk (the
    // filters take the chunk as it is, whatever the other bands do), then the rest of each band's
    // path in band order, as a band's bleed comes from the band before it.
    bool anyEnabled = false;
    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        bandChunks[band].enabled = params.bandEnabled[band]->get();
        anyEnabled = anyEnabled || bandChunks[band].enabled;
        if (bandChunks[band].enabled)
            modulateBand(band, numSamples, bandChunks[band]);
    }
    if (anyEnabled)
        filterBands(chunk, numChannels, bandChunks);
    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        if (bandChunks[band].enabled)
            finishBand(band, bandChunks[band], numChannels);
        else
            silenceBand(band);
    }
    bandDisplayUpdates.fetch_add(1, std::memory_order_relaxed);

    // A band writes its first one or two channels only; the others of its buffer may hold stale
    // samples from before the last resize, so they never reach the sum.
    chunk.clear();
    const int bandChannels = std::min(numChannels, 2);
    for (const auto& work : bandWork)
        if (!work.hasBeenCleared())
            for (int channel = 0; channel < bandChannels; ++channel)
                chunk.addFrom(channel, 0, work, channel, 0, numSamples);

    mixWithDry(chunk, numChannels);

    outputGainSmoother.setTargetValue(dbToGain(params.masterOut->get()));
    outputGainSmoother.applyGain(chunk, numSamples);
}

void MottleweftAudioProcessor::modulateBand(size_t band, int numSamples, BandChunk& plan) noexcept
{
    using namespace mottleweft;

    const int lane = (int) band;

    grainMixSmoother[band].setTargetValue(params.grainMix[band]->get());
    bandGainSmoother[band].setTargetValue(dbToGain(params.bandGain[band]->get()));
    centreSmoother[band].setTargetValue(params.bandCenter[band]->get());
    widthSmoother[band].setTargetValue(params.bandWidth[band]->get());

    // Every parameter of the band is read once here; the loop below works on plain numbers.
    plan.tempoBpm = bpm.load(std::memory_order_relaxed);
    const auto tempo = (float) plan.tempoBpm;
    const LfoSettings lfoSettings = lfoSettingsOf(params, band);
    float& lfoAmount = lfoOnAmount[band];
    // Switched off, the LFO's phases stand still (its rate is 0), so its values hold for the whole
    // chunk; once its on/off amount has reached 0 as well, every target rests at its base value
    // and the LFO's values are not needed at all.
    const bool lfoResting = !lfoSettings.on && lfoAmount == 0.0f;
    const LfoBlock lfo =
        lfoResting ? LfoBlock {} : LfoBlock::make(lfoSettings, tempo, preparedSampleRate, lfoPhase[band]);

    BandTargets base;
    base.pitch = params.grainPitch[band]->get();
    base.scatter = params.grainScatter[band]->get();
    base.gatePhase = params.gatePhase[band]->get();
    base.grainSizeMs = grainSizeBaseMs(params.grainSync[band]->get(), params.grainSize[band]->get(),
                                       (float) params.grainSyncNum[band]->get(),
                                       (float) params.grainSyncDen[band]->get(), tempo);
    base.density = params.grainDensity[band]->get();
    base.reverseProbability = params.grainRevProb[band]->get();
    base.drive = params.grainDrive[band]->get();

    // Below a 40.8 kHz sample rate the highest centres lie above Nyquist, where the filter diverges.
    const auto maxCutoffHz = (float) (0.49 * preparedSampleRate);

    float lfoValues[numLfoTargets] {};
    if (!lfoSettings.on && !lfoResting)
        advanceLfoTargets(lfo, lfoPhase[band], lfoHeld[band], lfoRandom[band], lfoValues);
    const float noModulation[numLfoTargets] {};
    const BandTargets resting = modulatedTargets(base, noModulation, lfoSettings.depth, 0.0f);

    BandTargets& targets = plan.targets;
    targets = resting;
    targets.centreHz = centreSmoother[band].getCurrentValue();
    targets.widthPercent = widthSmoother[band].getCurrentValue();

    jassert(numSamples <= (int) sampleFilterLanes.size());
    GrainControls* const controls = sampleControls[band].data();
    float* const gatePhases = sampleGatePhases[band].data();
    float* const gains = sampleGains[band].data();
    float* const cutoffs = sampleCutoffs.data();
    float* const resonances = sampleResonances.data();


    // With the LFO at rest and no ramp under way, every sample of the chunk has the same targets.
    plan.steady = lfoResting && !centreSmoother[band].isSmoothing() && !widthSmoother[band].isSmoothing()
                  && !grainMixSmoother[band].isSmoothing() && !bandGainSmoother[band].isSmoothing();
    if (plan.steady)
    {
        targets.centreHz = effectiveCentreHz(centreSmoother[band].getTargetValue(), 0.0f, 0.0f, 0.0f);
        targets.widthPercent = effectiveWidthPct(widthSmoother[band].getTargetValue(), 0.0f, 0.0f, 0.0f);
        targets.grainMix = effectiveGrainMix(grainMixSmoother[band].getTargetValue(), 0.0f, 0.0f, 0.0f);
        std::fill_n(gatePhases, numSamples, targets.gatePhase);
        bandFilters.setCutoffAndResonance(lane, std::min(targets.centreHz, maxCutoffHz),
                                          bandFilterQ(targets.widthPercent));
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // At rest the amount stays exactly 0.
        if (!lfoResting)
            lfoAmount = followLfoSwitch(lfoAmount, lfoSettings.on, lfoOnCoeff);
        base.centreHz = centreSmoother[band].getNextValue();
        base.widthPercent = widthSmoother[band].getNextValue();
        base.grainMix = grainMixSmoother[band].getNextValue();
        gains[i] = bandGainSmoother[band].getNextValue();

        if (lfoResting)
        {
            targets.centreHz = effectiveCentreHz(base.centreHz, 0.0f, 0.0f, 0.0f);
            targets.widthPercent = effectiveWidthPct(base.widthPercent, 0.0f, 0.0f, 0.0f);
            targets.grainMix = effectiveGrainMix(base.grainMix, 0.0f, 0.0f, 0.0f);
        }
        else
        {
            if (lfoSettings.on)
                advanceLfoTargets(lfo, lfoPhase[band], lfoHeld[band], lfoRandom[band], lfoValues);
            targets = modulatedTargets(base, lfoValues, lfo.depth, lfoAmount);
        }
        controls[i] = controlsOf(targets);
        gatePhases[i] = targets.gatePhase;
        cutoffs[i] = std::min(targets.centreHz, maxCutoffHz);
        resonances[i] = bandFilterQ(targets.widthPercent);
    }
    bandFilters.tuneLane(lane, cutoffs, resonances, sampleFilterLanes.data(), numSamples);
}

void MottleweftAudioProcessor::filterBands(const juce::AudioBuffer<float>& chunk, int numChannels,
                                           const BandChunk* bands) noexcept
{
    using mottleweft::numBands;

    // A band that is off runs on its present coefficients into a scratch channel of its own, and
    // keeps its filters' state.
    bool running[numBands];
    float* leftOut[numBands];
    float* rightOut[numBands];
    const bool stereo = numChannels >= 2;
    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        running[band] = bands[band].enabled;
        leftOut[band] = running[band] ? bandWork[band].getWritePointer(0) : filterScratch.getWritePointer(0);
        rightOut[band] = running[band] && stereo ? bandWork[band].getWritePointer(1) : filterScratch.getWritePointer(1);
    }

    // Coefficients per sample only when some band's move; a steady band's stay as they are.
    const int numSamples = chunk.getNumSamples();
    bool anyMoving = false;
    for (size_t band = 0; band < (size_t) numBands; ++band)
        anyMoving = anyMoving || (running[band] && !bands[band].steady);
    BandFilterLanes* const coefficients = anyMoving ? sampleFilterLanes.data() : nullptr;
    if (anyMoving)
        for (size_t band = 0; band < (size_t) numBands; ++band)
            if (!running[band] || bands[band].steady)
                for (int i = 0; i < numSamples; ++i)
                    bandFilters.writeLane((int) band, coefficients[i]);

    bandFilters.process(chunk.getReadPointer(0), stereo ? chunk.getReadPointer(1) : nullptr, coefficients,
                        leftOut, rightOut, running, numSamples);
}

void MottleweftAudioProcessor::silenceBand(size_t band) noexcept
{
    using namespace mottleweft;

    // Engines, filter, LFO and gate keep their state; the smoothers restart from the present
    // values, and the bleed into this band from 0, when it is switched on again.
    bandWork[band].clear();
    bandOutPrev[band].clear();
    snapBandSmoothers(band);
    bleedSmoother[(band + numBands - 1) % numBands].setCurrentAndTargetValue(0.0f);
    bandDisplayCentre[band].store(params.bandCenter[band]->get(), std::memory_order_relaxed);
    bandDisplayWidth[band].store(params.bandWidth[band]->get(), std::memory_order_relaxed);
}

void MottleweftAudioProcessor::finishBand(size_t band, const BandChunk& plan, int numChannels) noexcept
{
    using namespace mottleweft;

    auto& work = bandWork[band];
    const size_t source = (band + numBands - 1) % numBands;
    const int numSamples = work.getNumSamples();
    const bool stereo = numChannels >= 2;
    const int bandChannels = stereo ? 2 : 1;
    const bool steady = plan.steady;
    const BandTargets& targets = plan.targets;

    // The previous band's output of this chunk (band 0: band 3's of the last chunk) bleeds in.
    auto& bleed = bleedSmoother[source];
    bleed.setTargetValue(bleedAmountOf(source));
    const auto& bleedSource = bandOutPrev[source];
    const bool bleedActive =
        (bleed.isSmoothing() || bleed.getTargetValue() > 0.0f) && bleedSource.getNumSamples() >= numSamples;
    const float* bleedLeft = bleedSource.getReadPointer(0);
    const float* bleedRight = bleedSource.getReadPointer(bleedSource.getNumChannels() >= 2 ? 1 : 0);

    const float pitchSpread = params.grainPitchSpread[band]->get();
    const bool freeze = params.grainFreeze[band]->get();

    const bool gateActive = TempoGate::isActive(params.gateOn[band]->get(), params.gateDepth[band]->get());
    const float gateIncrement = TempoGate::phaseIncrement(plan.tempoBpm, preparedSampleRate,
                                                          params.gateSyncNum[band]->get(),
                                                          params.gateSyncDen[band]->get());
    const TempoGate gate { gateIncrement, params.gateDepth[band]->get(), params.gateAttack[band]->get(),
                           params.gateRelease[band]->get() };
    auto& leftGate = gatePhaseAcc[band];
    auto& rightGate = gatePhaseAcc[numBands + band];
    const bool limiterOn = params.limiterOn->get();

    float* left = work.getWritePointer(0);
    float* right = stereo ? work.getWritePointer(1) : nullptr;
    const GrainControls* const controls = sampleControls[band].data();
    const float* const gatePhases = sampleGatePhases[band].data();
    const float* const gains = sampleGains[band].data();

    // The band runs in passes over the chunk: the filter (with the other bands'), the bleed, then
    // each engine over every sample, then the gate and the limiter. Every stage has state of its
    // own and still meets its samples in order, so the result is that of running the stages
    // sample by sample; short loops let the processor overlap the work of neighbouring samples.
    // The bleed joins after the filter, so it can follow as a pass of its own.
    if (bleedActive)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float amount = bleed.getNextValue();
            left[i] += bleedLeft[i] * amount;
            if (stereo)
                right[i] += bleedRight[i] * amount;
        }
    }

    // The two engines share their controls and run in one pass; each channel then takes the gain.
    // Steady controls are one set for the whole run, else one set per sample.
    const auto throughEngines = [&](const auto& engineControls) noexcept {
        if (stereo)
            GranularEngine::processPair(enginesL[band], enginesR[band], left, right, engineControls, numSamples,
                                        pitchSpread, freeze);
        else
            enginesL[band].process(left, engineControls, numSamples, pitchSpread, freeze);
    };
    if (steady)
        throughEngines(controlsOf(targets));
    else
        throughEngines(controls);
    for (int channel = 0; channel < bandChannels; ++channel)
    {
        float* samples = work.getWritePointer(channel);
        if (steady)
            juce::FloatVectorOperations::multiply(samples, bandGainSmoother[band].getTargetValue(), numSamples);
        else
            juce::FloatVectorOperations::multiply(samples, gains, numSamples);
    }

    if (gateActive)
    {
        for (int i = 0; i < numSamples; ++i)
            left[i] = gate.process(leftGate, left[i], gatePhases[i]);
        if (stereo)
            for (int i = 0; i < numSamples; ++i)
                right[i] = gate.process(rightGate, right[i], gatePhases[i]);
    }

    if (limiterOn)
        for (int channel = 0; channel < bandChannels; ++channel)
            softLimit(work.getWritePointer(channel), numSamples);

    // A filter or engine that went non-finite (an overflow of huge input) would stay so for good:
    // it starts again from silence, and the band gives silence for this chunk.
    if (!allFinite(work, bandChannels))
    {
        bandFilters.reset((int) band);
        enginesL[band].panic();
        enginesR[band].panic();
        work.clear();
    }

    bandDisplayCentre[band].store(targets.centreHz, std::memory_order_relaxed);
    bandDisplayWidth[band].store(targets.widthPercent, std::memory_order_relaxed);

    auto& output = bandOutPrev[band];
    output.setSize(numChannels, numSamples, false, false, true);
    for (int channel = 0; channel < bandChannels; ++channel)
        output.copyFrom(channel, 0, work, channel, 0, numSamples);
}

void MottleweftAudioProcessor::mixWithDry(juce::AudioBuffer<float>& chunk, int numChannels) noexcept
{
    mixSmoother.setTargetValue(params.masterMix->get());
    const bool ramping = mixSmoother.isSmoothing();
    auto gains = EqualPowerGains::forMix(mixSmoother.getCurrentValue());

    const bool stereo = numChannels >= 2;
    auto* const* out = chunk.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();
    const int numSamples = chunk.getNumSamples();

    // The follower's value is kept in a local, so that it stays in a register beside the stores.
    float envelope = wetEnvelope;
    const auto followWet = [&](int i) noexcept {
        const float wetLeft = out[0][i];
        const float wetRight = stereo ? out[1][i] : wetLeft;
        mottleweft::followPeak(envelope, std::max(std::abs(wetLeft), std::abs(wetRight)), envRise, envFall);
    };

    // Over a ramp, or a chunk too short for a second pass to pay, sample by sample.
    if (ramping || numSamples < minSamplesForTwoPasses)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (ramping)
                gains = EqualPowerGains::forMix(mixSmoother.getNextValue());
            followWet(i);
            for (int channel = 0; channel < numChannels; ++channel)
                out[channel][i] = mottleweft::duckedEqualPowerMix(out[channel][i], dry[channel][i], gains, envelope);
        }
    }
    else
    {
        // The follower on its own first, as each of its steps waits for the last; the mix then
        // runs over several samples at once.
        jassert(numSamples <= (int) sampleEnvelopes.size());
        float* const envelopes = sampleEnvelopes.data();
        for (int i = 0; i < numSamples; ++i)
        {
            followWet(i);
            envelopes[i] = envelope;
        }
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                out[channel][i] = mottleweft::duckedEqualPowerMix(out[channel][i], dry[channel][i], gains, envelopes[i]);
    }
    wetEnvelope = envelope;

    // A band sum that overflowed would leave the follower at infinity, and every later sample NaN.
    if (!std::isfinite(wetEnvelope))
        wetEnvelope = 0.0f;
}
