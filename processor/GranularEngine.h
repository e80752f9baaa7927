#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "processor/DuckedMix.h"

// One grain slot of a GranularEngine.
struct Grain
{
    float readPos = 0.0f;  // read position in samples, unwrapped; wrapped when read
    float ratio = 1.0f;    // read speed, 1 = unchanged pitch
    float phase = 0.0f;    // 0..1 through the grain's window
    float phaseInc = 0.0f; // 1 / length
    float lengthSamples = 0.0f;
    float gain = 1.0f; // signed: carries the grain's polarity
    bool active = false;
    bool reverse = false; // read backwards
};

// Where a grain reads: the capture-buffer index below the position and the fraction above it.
struct CaptureReadPoint
{
    int index = 0;         // 0 .. GranularEngine::captureLength - 1
    float fraction = 0.0f; // 0 to below 1
};

// The settings of one sample that a band's LFO may move, in the units of GranularEngine::process.
struct GrainControls
{
    float sizeMs = 80.0f;
    float scatter = 0.0f;
    float pitch = 0.0f; // semitones
    float drive = 0.0f;
    float mix = 0.0f;
    float density = 12.5f; // grains per second
    float revProbPct = 0.0f;
};

// One channel of one band's granular processor: a long capture buffer and up to sixteen
// overlapping windowed grains read from it, started at a density-driven rate with random timing,
// pitch, direction, polarity and start offset, optionally saturated, and mixed with the input.
class GranularEngine
{
public:
    static constexpr int captureLength = 960000;
    static constexpr int numSlots = 16;

    // Seeds the random source from the system's random device; allocates nothing.
    GranularEngine();

    // Allocates and clears the capture buffer and forgets every grain. Not the audio thread.
    void prepare(double newSampleRate);

    // One input sample in, one output sample out. sizeMs 1..10000, scatter 0..1, pitch and spread
    // in semitones (-12..12, 0..24), drive 0..1, mix 0..1, density in grains per second (0.5..500),
    // revProbPct 0..100; freeze stops the capture. Audio thread, after prepare.
    float process(float input, float sizeMs, float scatter, float pitch, float spread, float drive, float mix,
                  float density, float revProbPct, bool freeze) noexcept;

    // The same for a run of samples, in place: samples[i] goes through with controls[i]. Audio
    // thread, after prepare.
    void process(float* samples, const GrainControls* controls, int numSamples, float spread,
                 bool freeze) noexcept;

    // Silences the engine: clears the captured audio and every grain without allocating. Audio thread.
    void panic() noexcept;

    // Restarts the random source from a fixed seed so that a test can repeat a run. Tests only.
    void reseedForTesting(std::uint32_t seed) noexcept { rng.seed(seed); }

    // Maps one 32-bit generator output u to u * 2^-32, kept below 1 where float rounding would give
    // exactly 1. Any thread.
    static float uniformFromBits(std::uint32_t bits) noexcept;

    // Wraps an unwrapped read position into the capture buffer. Any thread.
    static CaptureReadPoint readPointOf(float readPos) noexcept
    {
        // fmod is exact: inside the buffer it would return the position itself, within one length
        // below 0 the same (then raised by the length), and within one length above the buffer the
        // position less the length, a difference that float holds exactly. Only positions further
        // out need it.
        constexpr auto length = static_cast<float>(captureLength);
        float pos = readPos;
        if (pos < 0.0f)
        {
            if (pos < -length)
                pos = std::fmod(pos, length);
            if (pos < 0.0f)
                pos += length;
        }
        else if (pos >= length)
        {
            pos = pos < 2.0f * length ? pos - length : std::fmod(pos, length);
        }

        CaptureReadPoint point;
        point.index = static_cast<int>(pos);
        point.fraction = pos - static_cast<float>(point.index);

        // A position just below 0 wraps to a value that rounds up to the buffer length itself.
        if (point.index >= captureLength)
            point.index -= captureLength;
        return point;
    }

private:
    // The saturation of one drive value: the gain before tanh and the amount of the fold.
    struct DriveShape
    {
        float gain = 1.0f;
        float foldAmount = 0.0f;

        static DriveShape forDrive(float drive) noexcept;
    };

    // What one grain contributes to a sample before its shaping: the four capture samples around its
    // read position, the fraction between the middle two, its window weight and its gain.
    struct GrainRead
    {
        float before, at, after, afterNext;
        float fraction;
        float window;
        float gain;
    };

    float nextUniform() noexcept { return uniformFromBits(static_cast<std::uint32_t>(rng())); }
    void startGrain(float lengthSamples, float scatter, float pitch, float spread, float revProbPct) noexcept;
    // The body of both forms of process.
    float processSample(float input, float sizeMs, float scatter, float pitch, float spread, float drive,
                        float mix, float density, float revProbPct, bool freeze) noexcept;
    // Reads a grain's sample and moves it on by one; a grain that ends becomes inactive.
    GrainRead readAndAdvance(size_t slot) noexcept;
    // The window weight of a slot's grain at its present phase, counting the sample as played.
    float windowOf(size_t slot) noexcept;
    template <int driveStage>
    float sumGrains(const DriveShape& shape) noexcept;
    template <int driveStage>
    float sumGrainLanes(const DriveShape& shape) noexcept;

    // The capture circle, stored from index 1, with copies of its last sample before it and of its
    // first two after it.
    static constexpr int guardSamples = 3;
    std::vector<float> captureBuffer;
    int writeIndex = 0;
    float samplesSinceGrain = 0.0f;
    float intervalJitter = 1.0f;
    double sampleRate = 44100.0;
    std::array<Grain, numSlots> grains {};
    std::array<int, numSlots> grainAges {}; // samples each slot's grain has played
    int activeCount = 0;                     // slots whose active is true
    float activeSmoothed = 0.0f;
    float envelope = 0.0f;
    float envRise = 0.01f;
    float envFall = 0.001f;
    std::mt19937 rng;

    // Values that depend only on the sample rate or on an argument that rarely changes, kept so
    // that each sample does not recompute them.
    float activeCoeff = 0.0f;
    float lastMix = 0.0f;
    EqualPowerGains mixGains = EqualPowerGains::forMix(0.0f);
    float lastDrive = 0.0f;
    DriveShape driveShape = DriveShape::forDrive(0.0f);
    float lastSizeMs = -1.0f;
    float grainLength = 16.0f; // samples, of lastSizeMs at the prepared sample rate
    // Window weights by age of the grains whose phase increment is windowTableIncrement, filled as
    // the first of them plays (up to about a third of a second at 48 kHz).
    static constexpr size_t windowTableCapacity = 16384;
    std::vector<float> windowTable;
    float windowTableIncrement = 0.0f;
    int windowTableSize = 0;
    float lastDensity = -1.0f;
    float densityInterval = 0.0f; // samples between grains at lastDensity, before the jitter
};
