#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "processor/BandLfo.h"
#include "processor/BandTargets.h"
#include "processor/SignalMath.h"

// The effective value of each LFO target: its base value moved by the target's LFO value v
// (-1..1), its depth (0..1) and the band's on/off amount a (0..1), then clamped to the target's
// range. All are pure functions, callable on any thread.
namespace mottleweft
{

// Limits x to lo..hi, testing the upper bound first.
inline float clampUpperFirst(float x, float lo, float hi) noexcept
{
    return std::max(std::min(x, hi), lo);
}

// Band centre in Hz: up to two octaves each way, 20..20000 Hz.
inline float effectiveCentreHz(float baseHz, float v, float depth, float a) noexcept
{
    // 2^0 is exactly 1, so an unmodulated centre needs no exp2.
    const float octaves = v * depth * a;
    return clampUpperFirst(octaves == 0.0f ? baseHz : baseHz * std::exp2(octaves * 2.0f), 20.0f, 20000.0f);
}

// Band width in %: up to 50 points each way, 0.1..100 %.
inline float effectiveWidthPct(float basePct, float v, float depth, float a) noexcept
{
    return clampUpperFirst((v * depth * a) * 50.0f + basePct, 0.1f, 100.0f);
}

// Band-pass Q of a width in %: 50 / width, 0.5..100.
inline float bandFilterQ(float widthPct) noexcept
{
    return clampUpperFirst(50.0f / widthPct, 0.5f, 100.0f);
}

// Grain mix 0..1.
inline float effectiveGrainMix(float base, float v, float depth, float a) noexcept
{
    return clampUpperFirst(v * depth * a + base, 0.0f, 1.0f);
}

// Grain pitch in semitones: up to 12 each way, -12..12.
inline float effectivePitch(float baseSemitones, float v, float depth, float a) noexcept
{
    return clampUpperFirst(((v * depth) * 12.0f) * a + baseSemitones, -12.0f, 12.0f);
}

// Grain scatter 0..1.
inline float effectiveScatter(float base, float v, float depth, float a) noexcept
{
    return clampUpperFirst(v * depth * a + base, 0.0f, 1.0f);
}

// Gate phase offset in cycles: up to half a cycle each way, wrapped into 0 to below 1.
inline float effectiveGatePhase(float baseCycles, float v, float depth, float a) noexcept
{
    const float cycles = ((v * depth) * 0.5f) * a + baseCycles + 1.0f;
    return cycles >= 0.0f ? positiveFraction(cycles) : std::fmod(cycles, 1.0f);
}

// Grain size in ms: the depth acts cubed; 1..10000 ms.
inline float effectiveGrainSizeMs(float baseMs, float v, float depth, float a) noexcept
{
    return clampUpperFirst(((v * depth * depth * depth) * a + 1.0f) * baseMs, 1.0f, 10000.0f);
}

// Grain density in grains per second: 0.5..500.
inline float effectiveDensity(float base, float v, float depth, float a) noexcept
{
    return clampUpperFirst(((v * depth) * a + 1.0f) * base, 0.5f, 500.0f);
}

// Reverse probability in %: up to 100 points each way, 0..100.
inline float effectiveReverseProb(float basePct, float v, float depth, float a) noexcept
{
    return clampUpperFirst(((v * depth) * 100.0f) * a + basePct, 0.0f, 100.0f);
}

// Grain drive 0..1.
inline float effectiveDrive(float base, float v, float depth, float a) noexcept
{
    return clampUpperFirst(v * depth * a + base, 0.0f, 1.0f);
}

// Every target of one sample: base moved by the targets' LFO values v (indexed by LfoTarget) with
// their depths and the band's on/off amount a. Any thread.
inline BandTargets modulatedTargets(const BandTargets& base, const float (&v)[numLfoTargets],
                                    const std::array<float, numLfoTargets>& depth, float a) noexcept
{
    BandTargets out;
    out.centreHz = effectiveCentreHz(base.centreHz, v[lfoCentre], depth[lfoCentre], a);
    out.widthPercent = effectiveWidthPct(base.widthPercent, v[lfoWidth], depth[lfoWidth], a);
    out.grainMix = effectiveGrainMix(base.grainMix, v[lfoMix], depth[lfoMix], a);
    out.pitch = effectivePitch(base.pitch, v[lfoPitch], depth[lfoPitch], a);
    out.scatter = effectiveScatter(base.scatter, v[lfoScatter], depth[lfoScatter], a);
    out.gatePhase = effectiveGatePhase(base.gatePhase, v[lfoGatePhase], depth[lfoGatePhase], a);
    out.grainSizeMs = effectiveGrainSizeMs(base.grainSizeMs, v[lfoSize], depth[lfoSize], a);
    out.density = effectiveDensity(base.density, v[lfoDensity], depth[lfoDensity], a);
    out.reverseProbability = effectiveReverseProb(base.reverseProbability, v[lfoReverse], depth[lfoReverse], a);
    out.drive = effectiveDrive(base.drive, v[lfoDrive], depth[lfoDrive], a);
    return out;
}

} // namespace mottleweft
