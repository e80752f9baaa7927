#pragma once

#include <array>
#include <cmath>

#include <juce_core/juce_core.h>

#include "processor/SignalMath.h"

namespace mottleweft
{

// The LFO shapes in the order of the lfoShape choice.
enum class LfoShape
{
    sine,
    sawUp,
    sawDown,
    triangle,
    step,
    random
};

inline constexpr int numLfoShapes = 6;

// The ten modulation targets of a band's LFO, in the order of the per-target state arrays.
enum LfoTarget
{
    lfoCentre,
    lfoWidth,
    lfoMix,
    lfoPitch,
    lfoScatter,
    lfoGatePhase,
    lfoSize,
    lfoDensity,
    lfoReverse,
    lfoDrive,
    numLfoTargets
};

// One band's LFO parameters as plain values, read once per chunk.
struct LfoSettings
{
    bool on = false;
    bool sync = false;
    float rateHz = 0.5f;
    float syncNum = 1.0f;
    float syncDen = 8.0f;
    int shapeIndex = 0;
    std::array<float, numLfoTargets> depth {};       // 0..1
    std::array<float, numLfoTargets> phaseOffset {}; // 0..1 cycles
    std::array<float, numLfoTargets> multiplier {};  // 0..64
};

// What the per-sample LFO step needs of one band, computed once per chunk.
struct LfoBlock
{
    LfoShape shape = LfoShape::sine;
    std::array<float, numLfoTargets> increment {};   // cycles per sample
    std::array<float, numLfoTargets> phaseOffset {}; // cycles
    std::array<float, numLfoTargets> depth {};
    std::array<bool, numLfoTargets> running {}; // false where the multiplier is 0
    // For each running target the first running target with the same increment, offset and phase
    // (itself if none): the two then keep the same phase and value, so only the first steps.
    std::array<int, numLfoTargets> leader {};
    // For each leading target whether a target that follows it (or it itself) has a depth above 0.
    std::array<bool, numLfoTargets> shaped {};

    // The block values of settings at the given tempo (BPM) and sample rate (Hz), with the targets'
    // present phases. Any thread.
    static LfoBlock make(const LfoSettings& settings, float bpm, double sampleRate,
                         const float (&phase)[numLfoTargets]) noexcept;
};

// The band's LFO rate in Hz: 0 when the LFO is off, else the free rate or one cycle per num/den of
// a whole note at bpm. Any thread.
float lfoBaseRateHz(bool on, bool sync, float rateHz, float syncNum, float syncDen, float bpm) noexcept;

// One target's phase step in cycles per sample: base rate times multiplier, capped at 100 Hz.
// Any thread.
float lfoPhaseIncrement(float baseRateHz, float multiplier, float sampleRate) noexcept;

// The grain size in ms before modulation: the free size, or num/den of a whole note at bpm clamped
// to 1..10000 ms when the grain size is synchronised. Any thread.
float grainSizeBaseMs(bool sync, float sizeMs, float syncNum, float syncDen, float bpm) noexcept;

// The 6 ms one-pole coefficient of the LFO's on/off follower at a sample rate in Hz. Any thread.
float lfoSwitchCoefficient(double sampleRate) noexcept;

// One sample of the on/off follower: amount (0..1) moves toward 1 when on, toward 0 when off.
// Any thread.
inline float followLfoSwitch(float amount, bool on, float coefficient) noexcept
{
    return amount + ((on ? 1.0f : 0.0f) - amount) * coefficient;
}

// A fresh held value of the Rand shape, -1 to below 1. Thread of the generator's owner.
inline float drawLfoHeldValue(juce::Random& random) noexcept
{
    return random.nextFloat() * 2.0f - 1.0f;
}

// The value (-1..1) of a shape at phase p (0 to below 1); Rand returns the held value. Any thread.
template <LfoShape shape>
inline float lfoShapeValue([[maybe_unused]] float p, [[maybe_unused]] float held) noexcept
{
    if constexpr (shape == LfoShape::sine)
        return std::sin(juce::MathConstants<float>::twoPi * p);
    else if constexpr (shape == LfoShape::sawUp)
        return 2.0f * p - 1.0f;
    else if constexpr (shape == LfoShape::sawDown)
        return 1.0f - 2.0f * p;
    else if constexpr (shape == LfoShape::triangle)
        return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    else if constexpr (shape == LfoShape::step)
        return p < 0.5f ? 1.0f : -1.0f;
    else
        return held;
}

// Advances a band's ten targets by one sample and writes each target's LFO value (-1..1; 0 where
// the multiplier is 0, and where the depth is 0, which would scale the value away). A target's
// phase that wraps draws a new held value from its own generator. Audio thread (the owner of the
// band's state).
void advanceLfoTargets(const LfoBlock& block, float (&phase)[numLfoTargets], float (&held)[numLfoTargets],
                       juce::Random (&random)[numLfoTargets], float (&values)[numLfoTargets]) noexcept;

} // namespace mottleweft
