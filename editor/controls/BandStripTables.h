#pragma once

// The fixed texts and parameter bases of a band strip's controls, in the strip's order.
namespace bandstrip
{

inline constexpr const char* bandNames[] { "LOW", "LO MID", "HI MID", "HIGH" };

struct NamedKnob
{
    const char* name;
    const char* base;
};

// The knobs of the core section: SIZE to PITCH, SPREAD to GAIN, then BLEED and REVERSE.
inline constexpr NamedKnob coreKnobs[] {
    { "Size", "grainSize" },       { "Density", "grainDensity" },    { "Scatter", "grainScatter" },
    { "Pitch", "grainPitch" },     { "Spread", "grainPitchSpread" }, { "Drive", "grainDrive" },
    { "Mix", "grainMix" },         { "Gain", "bandGain" },           { "Bleed", "feedbackAmt" },
    { "Reverse", "grainRevProb" },
};

inline constexpr NamedKnob gateKnobs[] {
    { "Depth", "gateDepth" },
    { "Attack", "gateAttack" },
    { "Release", "gateRelease" },
    { "Phase", "gatePhase" },
};

struct TargetRow
{
    const char* label;
    const char* suffix; // of the lfoD_, lfoP_ and lfoM_ parameters
};

// The LFO's modulation targets, one row each.
inline constexpr TargetRow targets[] {
    { "CENTER", "ctr" },  { "WIDTH", "wid" }, { "MIX", "mix" },     { "PITCH", "pit" },
    { "SCATTER", "sct" }, { "SIZE", "siz" },  { "DENSITY", "den" }, { "GT PHASE", "gph" },
    { "REVERSE", "rev" }, { "DRIVE", "drv" },
};

} // namespace bandstrip
