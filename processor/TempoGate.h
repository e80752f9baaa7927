#pragma once

// Position of one channel of one band in its tempo gate's cycle.
struct GateAccumulator
{
    float phase = 0.0f; // 0 to below 1
};
