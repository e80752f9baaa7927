#pragma once

#include <cmath>

namespace mottleweft
{

// The band limiter's soft clip: samples up to 0.7 in magnitude pass unchanged, louder ones bend
// smoothly (slope 1 at 0.7) toward 1.0 and never reach it. Any thread.
inline float softLimit(float sample) noexcept
{
    const float magnitude = std::abs(sample);
    if (magnitude <= 0.7f)
        return sample;

    return std::copysign(0.7f + 0.3f * std::tanh((magnitude - 0.7f) / 0.3f), sample);
}

} // namespace mottleweft
