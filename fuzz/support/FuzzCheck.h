#pragma once

// The property checks of the fuzz targets: a broken property ends the run as a crash, which the
// fuzzer keeps as a failing input.

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport
{

// Aborts with the property's description unless it holds.
inline void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzsupport
