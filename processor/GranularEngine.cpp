#include "processor/GranularEngine.h"

#include "processor/DuckedMix.h"

void GranularEngine::prepare(double)
{
    // No capture buffer and no grains yet: nothing depends on the sample rate.
}

void GranularEngine::panic() noexcept
{
    // Nothing is captured and no grain plays, so there is nothing to silence.
}

float GranularEngine::process(float input, float, float, float, float, float, float mix, float, float,
                              bool) noexcept
{
    // Without grains the wet sum is 0 and so is its envelope: the output is cos(mix pi/2) x input.
    return mottleweft::duckedEqualPowerMix(0.0f, input, mix, 0.0f);
}
