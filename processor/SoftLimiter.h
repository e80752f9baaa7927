#pragma once

#include <cmath>
#include <type_traits>

#include "processor/GrainLanes.h"
#include "processor/GrainMath.h"

// The lane form passes its vectors only between always-inlined functions.
#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace mottleweft
{

// The magnitude up to which the band limiter leaves samples unchanged.
inline constexpr float softLimitKnee = 0.7f;

// The band limiter's soft clip: samples up to 0.7 in magnitude pass unchanged, louder ones bend
// smoothly (slope 1 at 0.7) toward 1.0 and never reach it. The bend's tanh is the float one of the
// saturated grains, within a float step of the library's, so that eight samples at once give what
// one sample at a time gives. Any thread.
template <typename F>
[[gnu::always_inline]] inline F softLimitLanes(F sample) noexcept
{
    using Bits = typename grainmath::BitsOf<F>::type;
    const F magnitude = grainmath::bitsAs<F>(grainmath::bitsAs<Bits>(sample) & 0x7fffffffu);
    const F bent = 0.7f + 0.3f * grainmath::saturateLane((magnitude - 0.7f) / 0.3f);
    const F limited = grainmath::bitsAs<F>(grainmath::bitsAs<Bits>(bent) | (grainmath::bitsAs<Bits>(sample) & 0x80000000u));
    if constexpr (std::is_same_v<F, float>)
        return magnitude <= softLimitKnee ? sample : limited;
    else
        return grainlanes::select(magnitude <= softLimitKnee, sample, limited);
}

inline float softLimit(float sample) noexcept
{
    return softLimitLanes(sample);
}

// The soft clip on numSamples samples in place. Most runs stay below the knee, where it changes
// nothing; that is found first in one pass that tests several samples at once. Any thread.
inline void softLimit(float* samples, int numSamples) noexcept
{
    unsigned int above = 0;
    for (int i = 0; i < numSamples; ++i)
        above |= std::abs(samples[i]) > softLimitKnee ? 1u : 0u;
    if (above == 0)
        return;

    using grainlanes::Floats;
    int i = 0;
    for (; i + grainlanes::width <= numSamples; i += grainlanes::width)
        grainlanes::store(samples + i, softLimitLanes(grainlanes::load<Floats>(samples + i)));
    for (; i < numSamples; ++i)
        samples[i] = softLimit(samples[i]);
}

} // namespace mottleweft

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif
