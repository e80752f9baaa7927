#pragma once

#include <algorithm>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace mottleweft
{

// A level in decibels as a linear gain: 10^(dB/20), and exactly 0 at -100 dB or below. Any thread.
inline float dbToGain(float decibels) noexcept
{
    return juce::Decibels::decibelsToGain(decibels, -100.0f);
}

// The length in samples of every parameter ramp in the processor: 20 ms, rounded down (882 at
// 44.1 kHz, 960 at 48 kHz). Any thread.
inline int rampSteps(double sampleRate) noexcept
{
    return (int) std::floor(0.02 * sampleRate);
}

// The per-sample coefficient of a one-pole follower with the given time constant in seconds.
// Any thread.
inline float onePoleCoefficient(float seconds, float sampleRate) noexcept
{
    return 1.0f - std::exp(-1.0f / (seconds * sampleRate));
}

// The length in beats (quarter notes) of num/den of a whole note, the cycle of every tempo-locked
// stage; each part is rounded to the nearest integer and raised to at least 1. Any thread.
inline float divisionBeats(float num, float den) noexcept
{
    const auto numerator = static_cast<float>(std::max(1, juce::roundToInt(num)));
    const auto denominator = static_cast<float>(std::max(1, juce::roundToInt(den)));
    return numerator / denominator * 4.0f;
}

// x less its whole part, x - floor(x), for x >= 0 (where it also equals fmod(x, 1)): the position
// within a cycle. Below 2^31 the whole part is taken by a conversion to int rather than a call
// into the maths library; either way the difference is exact. Any thread.
inline float positiveFraction(float x) noexcept
{
    if (x >= 0.0f && x < 0x1p31f)
        return x - static_cast<float>(static_cast<int>(x));
    return x - std::floor(x);
}

} // namespace mottleweft
