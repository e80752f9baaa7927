#pragma once

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

// The gains of an equal-power dry/wet blend for one mix amount. Computed once while the amount
// holds still, so the per-sample mix costs no sine or cosine.
struct EqualPowerGains
{
    float wet = 0.0f;   // sin(mix * pi / 2)
    float dry = 1.0f;   // cos(mix * pi / 2)
    float cross = 0.0f; // 2 * dry * wet, which is sin(pi * mix): how far the mix is from either end
    float duckDepth = 0.0f; // -0.8 * cross^2: how far a loud wet signal pulls the dry part down

    // The gains of mix amount 0..1. Any thread.
    static EqualPowerGains forMix(float mix) noexcept
    {
        const float angle = mix * juce::MathConstants<float>::halfPi;
        EqualPowerGains gains;
        gains.wet = std::sin(angle);
        gains.dry = std::cos(angle);
        gains.cross = 2.0f * gains.dry * gains.wet;
        gains.duckDepth = (gains.cross * -0.8f) * gains.cross;
        return gains;
    }
};

namespace mottleweft
{

// The factor on the dry part: 1 - 0.8 * sin^2(pi * mix) * min(1.5 * envelope, 1). The dry signal
// gives way under a loud wet signal, most at mix 0.5 and not at all at either end. envelope is the
// peak follower of the wet signal (linear, 1 = full scale). Any thread.
inline float dryDuck(const EqualPowerGains& gains, float envelope) noexcept
{
    return gains.duckDepth * std::min(1.5f * envelope, 1.0f) + 1.0f;
}

// One sample of the ducked equal-power mix: wet * sin(mix * pi / 2) + dry * cos(mix * pi / 2) * duck.
// Used by every grain engine and by the master mix. Any thread.
inline float duckedEqualPowerMix(float wet, float dry, const EqualPowerGains& gains, float envelope) noexcept
{
    return wet * gains.wet + dry * gains.dry * dryDuck(gains, envelope);
}

// As above for a mix amount of 0 to 1. Any thread.
inline float duckedEqualPowerMix(float wet, float dry, float mix, float envelope) noexcept
{
    return duckedEqualPowerMix(wet, dry, EqualPowerGains::forMix(mix), envelope);
}

// Moves a peak follower one sample toward peak: with the rise coefficient when the peak is above
// it, else with the fall coefficient. Any thread.
inline void followPeak(float& envelope, float peak, float rise, float fall) noexcept
{
    envelope += (peak - envelope) * (peak > envelope ? rise : fall);
}

} // namespace mottleweft
