#pragma once

// Legal values, each different from its parameter's default, for state round trips through a
// processor or a host.

#include <cmath>
#include <cstddef>

#include "support/ExpectedParameters.h"

namespace expected
{

// A value on the parameter's grid, within its range and not its default, in real units. The host
// index picks it (seven grid steps on from one index to the next), so that a value restored into
// the wrong parameter shows.
inline float distinctLegalValue(const Parameter& row, size_t hostIndex)
{
    switch (row.kind)
    {
        case Kind::Bool:
            return row.defaultValue >= 0.5f ? 0.0f : 1.0f;
        case Kind::Choice:
            return (float) (1 + hostIndex % 5);
        case Kind::Int:
        case Kind::Float:
            break;
    }

    const auto steps = (size_t) std::lround((row.end - row.start) / row.interval);
    auto step = 1 + (hostIndex * 7) % (steps - 1);
    if (std::abs(row.start + (float) step * row.interval - row.defaultValue) < 0.5f * row.interval)
        ++step;
    return row.start + (float) step * row.interval;
}

} // namespace expected
