#pragma once

#include <algorithm>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

// The gains of an equal-power blend at one mix amount: wet sin(mix pi/2), dry cos(mix pi/2), and
// 2 cos sin, which says how deep the dry part may be ducked (most at mix 0.5, not at 0 or 1).
struct EqualPowerGains
{
    float wet = 0.0f;
    float dry = 1.0f;
    float duckDepth = 0.0f;

    // The gains for a mix amount of 0 (dry only) to 1 (wet only). Any thread.
    static EqualPowerGains forMix(float mix) noexcept
    {
        const float angle = mix * juce::MathConstants<float>::halfPi;
        const float wet = std::sin(angle);
        const float dry = std::cos(angle);
        return { wet, dry, 2.0f * dry * wet };
    }
};

namespace mottleweft
{

// Blends wet and dry with equal power and lowers the dry part while the wet signal is loud: by up
// to 0.8 at mix 0.5 once the wet envelope (a peak level, 1 = full scale) reaches 2/3. Any thread.
inline float duckedEqualPowerMix(float wet, float dry, const EqualPowerGains& gains,
                                 float wetEnvelope) noexcept
{
    const float depth = gains.duckDepth;
    const float duck = ((depth * -0.8f) * depth) * std::min(1.5f * wetEnvelope, 1.0f) + 1.0f;
    return wet * gains.wet + dry * gains.dry * duck;
}

// As above for a mix amount of 0 to 1. Any thread.
inline float duckedEqualPowerMix(float wet, float dry, float mix, float wetEnvelope) noexcept
{
    return duckedEqualPowerMix(wet, dry, EqualPowerGains::forMix(mix), wetEnvelope);
}

// Moves a peak follower one sample toward peak: with the rise coefficient when the peak is above
// it, else with the fall coefficient. Any thread.
inline void followPeak(float& envelope, float peak, float rise, float fall) noexcept
{
    envelope += (peak - envelope) * (peak > envelope ? rise : fall);
}

} // namespace mottleweft
