#pragma once

#include "processor/SignalMath.h"

// Position of one channel of one band in its tempo gate's cycle.
struct GateAccumulator
{
    float phase = 0.0f; // cycles, 0 to below 1
};

// One chunk's settings of a band's tempo gate, which chops the band rhythmically: open for the
// first half of each cycle (after a linear fade-in of `attack` cycles), closed for the second half
// (after a linear fade-out of `release` cycles). Audio thread.
struct TempoGate
{
    float increment = 0.0f; // cycles per sample
    float depth = 0.0f;     // 0 = no effect, 1 = silent while closed
    float attack = 0.0f;    // cycles, 0..0.49
    float release = 0.0f;   // cycles, 0..0.49

    // Whether a gate switched on with this depth runs at all; below 0.001 it is skipped and its
    // phase stands still.
    static bool isActive(bool on, float depth) noexcept { return on && depth >= 0.001f; }

    // The phase increment in cycles per sample of a gate whose cycle is num/den of a whole note,
    // at a tempo in beats per minute and a sample rate in Hz. num and den below 1 count as 1.
    static float phaseIncrement(double bpm, double sampleRate, int num, int den) noexcept
    {
        const float periodBeats = mottleweft::divisionBeats((float) num, (float) den);
        const auto beatsPerSample = (float) (bpm / 60.0 / sampleRate);
        return 1.0f / (periodBeats / beatsPerSample);
    }

    // How far the gate is open (0..1) at position p of its cycle.
    static float openAmount(float p, float attack, float release) noexcept
    {
        if (p < attack)
            return p / attack;
        if (p < 0.5f)
            return 1.0f;
        if (p < 0.5f + release)
            return 1.0f - (p - 0.5f) / release;
        return 0.0f;
    }

    // Advances the accumulator by one sample and returns the sample gated; offset is the band's
    // gate phase offset in cycles, 0 to below 1.
    float process(GateAccumulator& accumulator, float sample, float offset) const noexcept
    {
        float position = accumulator.phase + increment;
        if (position >= 1.0f)
            position -= 1.0f;
        accumulator.phase = position;

        float p = position + offset;
        if (p >= 1.0f)
            p -= 1.0f;

        const float open = openAmount(p, attack, release);
        return sample * ((1.0f - open) * (-depth) + 1.0f);
    }
};
