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
    for (int t = 0; t < numLfoTargets; ++t)
    {
        // A target with multiplier 0 stands still: no phase step, no new held value.
        if (!block.running[static_cast<size_t>(t)])
        {
            values[t] = 0.0f;
            continue;
        }

        float targetPhase = phase[t] + block.increment[static_cast<size_t>(t)];
        if (targetPhase >= 1.0f)
        {
            targetPhase -= 1.0f;
            held[t] = drawLfoHeldValue(random[t]);
        }
        phase[t] = targetPhase;

        float p = targetPhase + block.phaseOffset[static_cast<size_t>(t)];
        p -= std::floor(p);
        values[t] = lfoShapeValue<shape>(p, held[t]);
    }
}

} // namespace

float lfoBaseRateHz(bool on, bool sync, float rateHz, float syncNum, float syncDen, float bpm) noexcept
{
    if (!on)
        return 0.0f;
    if (sync)
        return (bpm / 60.0f) / divisionBeats(syncNum, syncDen);
    return rateHz;
}

float lfoPhaseIncrement(float baseRateHz, float multiplier, float sampleRate) noexcept
{
    return std::min(maxTargetRateHz, baseRateHz * multiplier) / sampleRate;
}

float grainSizeBaseMs(bool sync, float sizeMs, float syncNum, float syncDen, float bpm) noexcept
{
    if (!sync)
        return sizeMs;
    return clampUpperFirst(divisionBeats(syncNum, syncDen) / (bpm / 60000.0f), 1.0f, 10000.0f);
}

float lfoSwitchCoefficient(double sampleRate) noexcept
{
    return onePoleCoefficient(0.006f, static_cast<float>(sampleRate));
}

LfoBlock LfoBlock::make(const LfoSettings& settings, float bpm, double sampleRate) noexcept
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
    return block;
}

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
