/*
 * Keeps the expected parameters as two constant tables and flattens them into one list.
 * hostOrder() walks the band table once for each of the four bands, building ids, names and centre
 * defaults on the way, then appends the globals. That gives 4 * 60 + 4 = 244 entries. Band rows
 * are only templates, so code that needs a real id, name or default must take it from hostOrder().
 */
#pragma once

// The parameter table as the product documents it, typed apart from the code that builds the layout
// so that a slip in either is caught. Values are in real units; bool defaults are 0 or 1; a band
// default of -1 means "see expectedCentreDefaults".

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace expected
{

// Decides how distinctLegalValue picks a test value: Bool flips the default, Choice takes an index
// from 1 to 5, and Int and Float share the stepping along the grid.
enum class Kind
{
    Float,
    Bool,
    Int,
    Choice
};

// An aggregate filled by position. The last five members are all floats, so two swapped numbers in
// a row still compile.
struct Parameter
{
    const char* base; // the id for globals
    const char* suffix; // the whole name for globals
    Kind kind;
    // Both ends of the range are legal values. (end - start) / interval is the number of grid
    // steps: gateAttack has 0.49 / 0.01 = 49.
    float start, end, interval, skew, defaultValue;
};

// Gives the float whose IEEE 754 pattern is bits, so a table can pin a skew to the last bit
// without decimal rounding. For example 0x3E2AAAAB has exponent 124 and fraction 0.3333334, so it
// yields 1.3333334 / 8, about 0.1666667.
inline float fromBits(std::uint32_t bits)
{
    float value;
    // Copying the bytes is well defined, whereas reading the integer through a float pointer would
    // break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The index is the zero-based band number that also ends the id, so "LowMid" goes with ids ending
// in 1.
inline const char* const bandNames[4] = { "Low", "LowMid", "HiMid", "High" };
// Runs parallel to bandNames; hostOrder() puts these in place of the -1 in the bandCenter row.
inline const float centreDefaults[4] = { 200.0f, 1000.0f, 5000.0f, 12000.0f };
// Six labels to match the lfoShape row, whose range is 0 to 5; a change in their number needs a
// change of that row's end too.
inline const char* const shapeNames[6] = { "Sine", "Saw+", "Saw-", "Tri", "Step", "Rand" };

// Row order is host order within a band. Each suffix starts with a space because it is glued to
// the band name. The explicit size rejects an extra row at compile time, but a missing one would
// leave a zeroed row whose null base hostOrder() would then add to a string.
inline const Parameter bandParameters[60] = {
    { "bandCenter", " Center", Kind::Float, 20.0f, 20000.0f, 1.0f, 0.4f, -1.0f },
    { "bandWidth", " Width (%)", Kind::Float, 0.1f, 100.0f, 0.1f, 0.5f, 50.0f },
    { "bandEnabled", " Enabled", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    { "bandGain", " Gain", Kind::Float, -60.0f, 24.0f, 0.1f, 1.0f, 0.0f },
    { "grainSize", " Grain Size (ms)", Kind::Float, 1.0f, 10000.0f, 0.1f, 0.4f, 80.0f },
    { "grainDensity", " Density (gr/s)", Kind::Float, 0.5f, 500.0f, 0.01f, fromBits(0x3E7AE041u), 12.5f },
    { "grainScatter", " Scatter", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "grainPitch", " Pitch (st)", Kind::Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "grainPitchSpread", " Pitch Spread (st)", Kind::Float, 0.0f, 24.0f, 0.1f, 1.0f, 0.0f },
    { "grainDrive", " Drive", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "grainMix", " Grain Mix", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "grainRevProb", " Reverse Probability (%)", Kind::Float, 0.0f, 100.0f, 0.1f, 1.0f, 0.0f },
    { "grainFreeze", " Freeze", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "grainSync", " BPM Sync", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "grainSyncNum", " Grain Sync Numerator", Kind::Int, 1.0f, 99.0f, 1.0f, 1.0f, 1.0f },
    { "grainSyncDen", " Grain Sync Denominator", Kind::Int, 1.0f, 99.0f, 1.0f, 1.0f, 4.0f },
    { "gateOn", " Gate On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "gateDepth", " Gate Depth", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
    { "gateAttack", " Gate Attack", Kind::Float, 0.0f, 0.49f, 0.01f, 1.0f, 0.05f },
    { "gateRelease", " Gate Release", Kind::Float, 0.0f, 0.49f, 0.01f, 1.0f, 0.05f },
    { "gatePhase", " Gate Phase", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "gateSyncNum", " Gate Sync Numerator", Kind::Int, 1.0f, 99.0f, 1.0f, 1.0f, 1.0f },
    { "gateSyncDen", " Gate Sync Denominator", Kind::Int, 1.0f, 99.0f, 1.0f, 1.0f, 4.0f },
    { "feedbackAmt", " Bleed", Kind::Float, 0.0f, 0.9f, 0.01f, 1.0f, 0.0f },
    { "lfoOn", " LFO On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "lfoRate", " LFO Rate (Hz)", Kind::Float, 0.01f, 20.0f, 0.01f, 0.4f, 0.5f },
    { "lfoShape", " LFO Shape", Kind::Choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f },
    { "lfoSync", " LFO Sync", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "lfoSyncNum", " LFO Sync Numerator", Kind::Int, 1.0f, 99.0f, 1.0f, 1.0f, 1.0f },
    { "lfoSyncDen", " LFO Sync Denominator", Kind::Int, 1.0f, 99.0f, 1.0f, 1.0f, 8.0f },
    { "lfoD_ctr", " LFO Depth Center", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_ctr", " LFO Phase Center", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_wid", " LFO Depth Width", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_wid", " LFO Phase Width", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_mix", " LFO Depth Mix", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_mix", " LFO Phase Mix", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_pit", " LFO Depth Pitch", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_pit", " LFO Phase Pitch", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_sct", " LFO Depth Scatter", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_sct", " LFO Phase Scatter", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_gph", " LFO Depth GatePhase", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_gph", " LFO Phase GatePhase", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_siz", " LFO Depth Size", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_siz", " LFO Phase Size", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_den", " LFO Depth Density", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_den", " LFO Phase Density", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_rev", " LFO Depth Reverse", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_rev", " LFO Phase Reverse", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoD_drv", " LFO Depth Drive", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoP_drv", " LFO Phase Drive", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "lfoM_ctr", " LFO Mult Center", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_wid", " LFO Mult Width", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_mix", " LFO Mult Mix", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_pit", " LFO Mult Pitch", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_sct", " LFO Mult Scatter", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_siz", " LFO Mult Size", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_den", " LFO Mult Density", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_gph", " LFO Mult GatePhase", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_rev", " LFO Mult Reverse", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
    { "lfoM_drv", " LFO Mult Drive", Kind::Float, 0.0f, 64.0f, 0.001f, fromBits(0x3E2AAAABu), 1.0f },
};

// These rows are used as they stand, without band digit or name, and take host indices 240 to 243.
inline const Parameter globalParameters[4] = {
    { "dryIn", "In", Kind::Float, -48.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "masterMix", "Mix", Kind::Float, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
    { "masterOut", "Out", Kind::Float, -48.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "limiterOn", "Limiter On", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
};

// One parameter in host order, with its full id, name and default.
struct HostParameter
{
    std::string id;
    std::string name;
    // A copy of the table row with the default resolved; its base and suffix remain the unexpanded
    // parts.
    Parameter row;
};

// Builds a new list on each call. Row r of band b lands at index 60 * b + r, so bandGain (row 3)
// of HiMid (band 2) is entry 123.
inline std::vector<HostParameter> hostOrder()
{
    std::vector<HostParameter> all;
    for (int band = 0; band < 4; ++band)
        for (const auto& row : bandParameters)
        {
            // A copy, because the constant row serves all four bands and each needs its own centre
            // default.
            auto withDefault = row;
            // The id is checked as well as the sign, so that a negative default in another row
            // would be kept as a real value.
            if (withDefault.defaultValue < 0.0f && std::string(row.base) == "bandCenter")
                withDefault.defaultValue = centreDefaults[band];
            // For band 1 the first row becomes "bandCenter1", "LowMid Center" with default 1000.
            // The suffix is wrapped in std::string because two char pointers cannot be added.
            all.push_back({ row.base + std::to_string(band), bandNames[band] + std::string(row.suffix),
                            withDefault });
        }
    for (const auto& row : globalParameters)
        all.push_back({ row.base, row.suffix, row });
    return all;
}

} // namespace expected
