/*
 * Describes the parameters as two macros that apply a caller's macro X to each row, followed by
 * the constants and skew helpers that the rows and their users need. A user defines an
 * eight-argument macro, passes it in and undefines it; createParameterLayout makes objects this
 * way, and ParameterPointers makes its members and lookups. The rows may name helpers declared
 * further down, since a macro body is only text until it is expanded. Row order is host order
 * within a band, and the first column serves both as a C++ member name and as id text, so it must
 * be a valid identifier, and renaming it changes the id.
 */
#pragma once

// The one list of the plug-in's parameters, in host order. The parameter layout and the typed
// pointer table are both generated from it, so they cannot drift apart.
//
// X(base, name suffix, kind, start, end, interval, skew, default)
//   kind: Float, Bool, Int or Choice. Bool and Choice ignore start, end, interval and skew; the
//   Choice texts are the LFO shape names. The band-centre default depends on the band and is taken
//   from bandCentreDefaults.

#define MOTTLEWEFT_BAND_PARAMETERS(X)                                                                 \
    X(bandCenter, " Center", Float, 20.0f, 20000.0f, 1.0f, 0.4f, 0.0f)                                \
    X(bandWidth, " Width (%)", Float, 0.1f, 100.0f, 0.1f, 0.5f, 50.0f)                                \
    X(bandEnabled, " Enabled", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f)                                    \
    X(bandGain, " Gain", Float, -60.0f, 24.0f, 0.1f, 1.0f, 0.0f)                                      \
    X(grainSize, " Grain Size (ms)", Float, 1.0f, 10000.0f, 0.1f, 0.4f, 80.0f)                        \
    X(grainDensity, " Density (gr/s)", Float, 0.5f, 500.0f, 0.01f, mottleweft::densitySkew(), 12.5f)  \
    X(grainScatter, " Scatter", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                                 \
    X(grainPitch, " Pitch (st)", Float, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f)                              \
    X(grainPitchSpread, " Pitch Spread (st)", Float, 0.0f, 24.0f, 0.1f, 1.0f, 0.0f)                   \
    X(grainDrive, " Drive", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                                     \
    X(grainMix, " Grain Mix", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                                   \
    X(grainRevProb, " Reverse Probability (%)", Float, 0.0f, 100.0f, 0.1f, 1.0f, 0.0f)                \
    X(grainFreeze, " Freeze", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f)                                     \
    X(grainSync, " BPM Sync", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f)                                     \
    X(grainSyncNum, " Grain Sync Numerator", Int, 1.0f, 99.0f, 1.0f, 1.0f, 1.0f)                      \
    X(grainSyncDen, " Grain Sync Denominator", Int, 1.0f, 99.0f, 1.0f, 1.0f, 4.0f)                    \
    X(gateOn, " Gate On", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f)                                         \
    X(gateDepth, " Gate Depth", Float, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f)                                 \
    X(gateAttack, " Gate Attack", Float, 0.0f, 0.49f, 0.01f, 1.0f, 0.05f)                             \
    X(gateRelease, " Gate Release", Float, 0.0f, 0.49f, 0.01f, 1.0f, 0.05f)                           \
    X(gatePhase, " Gate Phase", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                                 \
    X(gateSyncNum, " Gate Sync Numerator", Int, 1.0f, 99.0f, 1.0f, 1.0f, 1.0f)                        \
    X(gateSyncDen, " Gate Sync Denominator", Int, 1.0f, 99.0f, 1.0f, 1.0f, 4.0f)                      \
    X(feedbackAmt, " Bleed", Float, 0.0f, 0.9f, 0.01f, 1.0f, 0.0f)                                    \
    X(lfoOn, " LFO On", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f)                                           \
    X(lfoRate, " LFO Rate (Hz)", Float, 0.01f, 20.0f, 0.01f, 0.4f, 0.5f)                              \
    X(lfoShape, " LFO Shape", Choice, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f)                                   \
    X(lfoSync, " LFO Sync", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f)                                       \
    X(lfoSyncNum, " LFO Sync Numerator", Int, 1.0f, 99.0f, 1.0f, 1.0f, 1.0f)                          \
    X(lfoSyncDen, " LFO Sync Denominator", Int, 1.0f, 99.0f, 1.0f, 1.0f, 8.0f)                        \
    X(lfoD_ctr, " LFO Depth Center", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                            \
    X(lfoP_ctr, " LFO Phase Center", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                            \
    X(lfoD_wid, " LFO Depth Width", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                             \
    X(lfoP_wid, " LFO Phase Width", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                             \
    X(lfoD_mix, " LFO Depth Mix", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                               \
    X(lfoP_mix, " LFO Phase Mix", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                               \
    X(lfoD_pit, " LFO Depth Pitch", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                             \
    X(lfoP_pit, " LFO Phase Pitch", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                             \
    X(lfoD_sct, " LFO Depth Scatter", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                           \
    X(lfoP_sct, " LFO Phase Scatter", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                           \
    X(lfoD_gph, " LFO Depth GatePhase", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                         \
    X(lfoP_gph, " LFO Phase GatePhase", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                         \
    X(lfoD_siz, " LFO Depth Size", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                              \
    X(lfoP_siz, " LFO Phase Size", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                              \
    X(lfoD_den, " LFO Depth Density", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                           \
    X(lfoP_den, " LFO Phase Density", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                           \
    X(lfoD_rev, " LFO Depth Reverse", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                           \
    X(lfoP_rev, " LFO Phase Reverse", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                           \
    X(lfoD_drv, " LFO Depth Drive", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                             \
    X(lfoP_drv, " LFO Phase Drive", Float, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f)                             \
    X(lfoM_ctr, " LFO Mult Center", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)   \
    X(lfoM_wid, " LFO Mult Width", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)    \
    X(lfoM_mix, " LFO Mult Mix", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)      \
    X(lfoM_pit, " LFO Mult Pitch", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)    \
    X(lfoM_sct, " LFO Mult Scatter", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)  \
    X(lfoM_siz, " LFO Mult Size", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)     \
    X(lfoM_den, " LFO Mult Density", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)  \
    X(lfoM_gph, " LFO Mult GatePhase", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)\
    X(lfoM_rev, " LFO Mult Reverse", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)  \
    X(lfoM_drv, " LFO Mult Drive", Float, 0.0f, 64.0f, 0.001f, mottleweft::multiplierSkew(), 1.0f)

// The globals, created after the four band blocks. X(id, name, kind, start, end, interval, skew,
// default)
#define MOTTLEWEFT_GLOBAL_PARAMETERS(X)                                                               \
    X(dryIn, "In", Float, -48.0f, 12.0f, 0.1f, 1.0f, 0.0f)                                            \
    X(masterMix, "Mix", Float, 0.0f, 1.0f, 0.01f, 1.0f, 1.0f)                                         \
    X(masterOut, "Out", Float, -48.0f, 12.0f, 0.1f, 1.0f, 0.0f)                                       \
    X(limiterOn, "Limiter On", Bool, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f)

#include <cstdint>
#include <cstring>

namespace mottleweft
{

// Sizes the arrays below and the per-band arrays of ParameterPointers and the processor. Raising
// it calls for a new initialiser in each list written out band by band: an array given too few
// still compiles, with a null name or a centre of 0 in the last place.
inline constexpr int numBands = 4;
// The number of rows in MOTTLEWEFT_BAND_PARAMETERS, counted by hand: 30 for the band, grain, gate,
// bleed and LFO controls, then 20 LFO depths and phases and 10 LFO multipliers. Adding or removing
// a row means changing this number as well.
inline constexpr int numBandParameters = 60;
inline constexpr int numGlobalParameters = 4;
// 4 x 60 + 4 = 244. createParameterLayout reserves this many entries before it appends the rows.
inline constexpr int numParameters = numBands * numBandParameters + numGlobalParameters;

// The first half of a displayed parameter name, indexed by band. The list's suffixes begin with a
// space, so "Low" and " Center" join to "Low Center". Ids use the band digit instead
// ("bandCenter0"), so changing a name here leaves the ids as they are.
inline constexpr const char* bandNames[numBands] = { "Low", "LowMid", "HiMid", "High" };
// Used by createParameterLayout in place of the 0.0 in the bandCenter row, which lies outside that
// row's range of 20 to 20000; each value here has to stay inside it. The processor's
// bandDisplayCentre starts from the same four numbers, written out separately, so change both
// together.
inline constexpr float bandCentreDefaults[numBands] = { 200.0f, 1000.0f, 5000.0f, 12000.0f };
// The position in this array is the value of the lfoShape parameter, so 0, its default, is "Sine"
// and 5 is "Rand". Reordering the names changes what a stored index selects. Adding one also moves
// the host's normalised values, since a JUCE choice parameter spreads its indices evenly over 0 to
// 1: "Saw-", index 2 of six, sits at 2/5 = 0.4 but would sit at 2/6 with a seventh name.
inline constexpr const char* lfoShapeNames[] = { "Sine", "Saw+", "Saw-", "Tri", "Step", "Rand" };

// Builds a float from its IEEE 754 single-precision bits, which fixes a constant to the last bit
// with no maths library call whose rounding could differ between platforms. For 0x3E2AAAAB the
// exponent field is 124, a factor of 2^-3, and the significand is about 1.33333, giving 1/6. For
// 0x3E7AE041 the result is about 0.245; as the density skew it puts half travel at 0.5 + 499.5 x
// 0.5^(1/0.245), about 30.
inline float floatFromBits(std::uint32_t bits) noexcept
{
    float value;
    // Copying the bytes is well defined, where reading the integer through a float pointer would
    // break the aliasing rules. Both types must be four bytes wide. std::memcpy is not constexpr,
    // which is why the skews are functions and not constants like the values above.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Puts the middle of the density control's travel at 30 grains per second.
inline float densitySkew() noexcept { return floatFromBits(0x3E7AE041u); }

// Puts the middle of a rate multiplier's travel at 1 (64 x 0.5^6).
inline float multiplierSkew() noexcept { return floatFromBits(0x3E2AAAABu); }

} // namespace mottleweft
