/*
 * Turns one band's LFO settings into a per-chunk block and steps the band's modulation targets one
 * sample at a time from it. LfoBlock::make resolves rates, offsets and depths and finds targets
 * that move identically, so that the per-sample step computes a shared phase and shape value once.
 * Phases, held values and generators belong to the caller and carry over from chunk to chunk.
 */
#include "processor/BandLfo.h"

#include <algorithm>

#include "processor/LfoTargets.h"

namespace mottleweft
{

namespace
{

constexpr float maxTargetRateHz = 100.0f;

template <LfoShape shape>
void advanceTargets(const LfoBlock& block, float (&phase)[numLfoTargets], float (&held)[numLfoTargets],
                    juce::Random (&random)[numLfoTargets], float (&values)[numLfoTargets]) noexcept
{
    bool wrapped[numLfoTargets] {};
    float level[numLfoTargets] {};

    // Ascending order matters: a leader's index is never above its follower's, so its phase, wrap
    // flag and level are ready when the follower reads them.
    for (int t = 0; t < numLfoTargets; ++t)
    {
        const auto target = static_cast<size_t>(t);

        // A target with multiplier 0 stands still: no phase step, no new held value.
        if (!block.running[target])
        {
            values[t] = 0.0f;
            continue;
        }

        // A following target takes the phase its leader reached by the same step.
        const int lead = block.leader[target];
        if (lead == t)
        {
            // One subtraction is enough because the step stays below a whole cycle at audio rates:
            // 0.999 + 0.002 wraps to 0.001.
            float targetPhase = phase[t] + block.increment[target];
            wrapped[t] = targetPhase >= 1.0f;
            if (wrapped[t])
                targetPhase -= 1.0f;
            // Stored without the offset, which only shifts where the shape is read; wraps and new
            // held values therefore ignore it.
            phase[t] = targetPhase;
            if constexpr (shape != LfoShape::random)
                if (block.shaped[target])
                    level[t] = lfoShapeValue<shape>(positiveFraction(targetPhase + block.phaseOffset[target]), 0.0f);
        }
        else
        {
            phase[t] = phase[lead];
            wrapped[t] = wrapped[lead];
        }
        // Followers share the wrap but draw from their own generators, so their random values
        // differ. The draw happens for every shape and at depth 0 too.
        if (wrapped[t])
            held[t] = drawLfoHeldValue(random[t]);

        // Every use scales the value by the depth, so at depth 0 it is not needed.
        if (block.depth[target] == 0.0f)
            values[t] = 0.0f;
        else if constexpr (shape == LfoShape::random)
            values[t] = held[t];
        else
            values[t] = level[lead];
    }
}

} // namespace

float lfoBaseRateHz(bool on, bool sync, float rateHz, float syncNum, float syncDen, float bpm) noexcept
{
    if (!on)
        return 0.0f;
    // At 120 BPM a 1/8 division is half a beat: 2 beats per second / 0.5 = 4 Hz.
    if (sync)
        return (bpm / 60.0f) / divisionBeats(syncNum, syncDen);
    return rateHz;
}

float lfoPhaseIncrement(float baseRateHz, float multiplier, float sampleRate) noexcept
{
    // The cap applies after the multiplier: 8 Hz times 64 gives 100 Hz, not 512.
    return std::min(maxTargetRateHz, baseRateHz * multiplier) / sampleRate;
}

float grainSizeBaseMs(bool sync, float sizeMs, float syncNum, float syncDen, float bpm) noexcept
{
    if (!sync)
        return sizeMs;
    // At 120 BPM a beat is 500 ms, so 1/8 gives 250 ms.
    return clampUpperFirst(divisionBeats(syncNum, syncDen) / (bpm / 60000.0f), 1.0f, 10000.0f);
}

float lfoSwitchCoefficient(double sampleRate) noexcept
{
    return onePoleCoefficient(0.006f, static_cast<float>(sampleRate));
}

LfoBlock LfoBlock::make(const LfoSettings& settings, float bpm, double sampleRate,
                        const float (&phase)[numLfoTargets]) noexcept
{
    LfoBlock block;
    block.shape = static_cast<LfoShape>(juce::jlimit(0, numLfoShapes - 1, settings.shapeIndex));

    const float base =
        lfoBaseRateHz(settings.on, settings.sync, settings.rateHz, settings.syncNum, settings.syncDen, bpm);
    const auto fs = static_cast<float>(sampleRate);
    for (size_t t = 0; t < static_cast<size_t>(numLfoTargets); ++t)
    {
        block.increment[t] = lfoPhaseIncrement(base, settings.multiplier[t], fs);
        block.phaseOffset[t] = settings.phaseOffset[t];
        block.depth[t] = settings.depth[t];
        block.running[t] = settings.multiplier[t] > 0.0f;
    }

    for (size_t t = 0; t < static_cast<size_t>(numLfoTargets); ++t)
    {
        // Exact float equality is intended: equal phases and steps go through the same arithmetic
        // and stay equal, while nearly equal ones would drift apart.
        const auto inLock = [&block, &phase, t](size_t other) noexcept {
            return block.running[other] && block.increment[other] == block.increment[t]
                   && block.phaseOffset[other] == block.phaseOffset[t] && phase[other] == phase[t];
        };
        size_t lead = 0;
        // Only a target that leads itself qualifies, so followers never chain; levels are filled
        // in for leaders alone.
        while (lead < t && !(block.leader[lead] == (int) lead && inLock(lead)))
            ++lead;
        block.leader[t] = (int) lead;
        // Marked on the leader even if its own depth is 0, since a follower may still need the
        // level.
        if (block.running[t] && block.depth[t] != 0.0f)
            block.shaped[lead] = true;
    }
    return block;
}

// The block must come from these same phases, as a follower's phase is overwritten with its
// leader's.
void advanceLfoTargets(const LfoBlock& block, float (&phase)[numLfoTargets], float (&held)[numLfoTargets],
                       juce::Random (&random)[numLfoTargets], float (&values)[numLfoTargets]) noexcept
{
    // One dispatch per sample; the ten targets then run without a per-target shape test.
    switch (block.shape)
    {
        case LfoShape::sine: advanceTargets<LfoShape::sine>(block, phase, held, random, values); break;
        case LfoShape::sawUp: advanceTargets<LfoShape::sawUp>(block, phase, held, random, values); break;
        case LfoShape::sawDown: advanceTargets<LfoShape::sawDown>(block, phase, held, random, values); break;
        case LfoShape::triangle:
            advanceTargets<LfoShape::triangle>(block, phase, held, random, values);
            break;
        case LfoShape::step: advanceTargets<LfoShape::step>(block, phase, held, random, values); break;
        case LfoShape::random: advanceTargets<LfoShape::random>(block, phase, held, random, values); break;
    }
}

} // namespace mottleweft
