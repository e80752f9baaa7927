#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "processor/DuckedMix.h"

// Where the system loader can pick among versions of a function by the processor it runs on, the
// grain lanes also come compiled for AVX2, whose wider registers shape twice the lanes at once.
// The arithmetic is the same in either version. ThreadSanitizer's runtime is not up yet when the
// loader asks which version to take, so its builds keep the one. Clang takes versions only of
// plain functions, not of the member template that the lanes are, so its builds keep the one too.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) \
    && !defined(__SANITIZE_THREAD__)
    #define MOTTLEWEFT_WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
    #define MOTTLEWEFT_WIDE_VECTOR_CLONES
#endif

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

    // The same with one set of controls for every sample. Audio thread, after prepare.
    void process(float* samples, const GrainControls& controls, int numSamples, float spread,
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

    // What one grain contributes to a sample before its window and shaping: the four capture samples
    // around its read position, the fraction between the middle two, and its gain.
    struct GrainRead
    {
        float before, at, after, afterNext;
        float fraction;
        float gain;
        bool ended; // the grain played its last sample
    };

    // What every sample moves on or compares against. A run of samples copies the first part into
    // locals, where the compiler can keep it in registers, and back at its end.
    struct RunState
    {
        int writeIndex = 0;
        float samplesSinceGrain = 0.0f;
        float intervalJitter = 1.0f;
        float activeSmoothed = 0.0f;
        float envelope = 0.0f;
        int activeCount = 0; // how many slots activeSlots lists

        // Values that depend only on the sample rate or on an argument that rarely changes, kept so
        // that each sample does not recompute them.
        float lastSizeMs = -1.0f;
        float grainLength = 16.0f; // samples, of lastSizeMs at the prepared sample rate
        float lastDensity = -1.0f;
        float densityInterval = 0.0f; // samples between grains at lastDensity, before the jitter
        float lastDrive = 0.0f;
        DriveShape driveShape = DriveShape::forDrive(0.0f);
        float lastMix = 0.0f;
        EqualPowerGains mixGains = EqualPowerGains::forMix(0.0f);
    };

    float nextUniform() noexcept { return uniformFromBits(static_cast<std::uint32_t>(rng())); }
    // What a grain start gives back: the next interval's jitter, and whether a slot was free.
    struct GrainStart
    {
        float intervalJitter;
        bool started; // a grain started and went into activeSlots
    };

    // Draws the next interval and, when a slot is free, starts a grain there that reads from
    // writeIndex back and adds it to the activeCount slots of activeSlots. Takes the run's state as
    // values so that it can stay in registers.
    GrainStart startGrain(const GrainControls& controls, float spread, float lengthSamples, int writeIndex,
                          float activeSmoothed, int activeCount) noexcept;
    // Runs samples from first on while their drive keeps the stage driveStage; returns the index of
    // the first sample it left. A steady run has controls[0] on every sample.
    template <int driveStage, bool steady>
    int processRun(RunState& state, float* samples, const GrainControls* controls, int first, int numSamples,
                   float spread, bool freeze) noexcept;
    // Runs samples from first on in the drive stage of the first one's controls (of controls[0] for
    // a steady run); returns the index of the first sample it left.
    int processFrom(float* samples, const GrainControls* controls, int first, int numSamples, float spread,
                    bool freeze, bool steady) noexcept;
    template <int driveStage>
    int processStage(float* samples, const GrainControls* controls, int first, int numSamples, float spread,
                     bool freeze, bool steady) noexcept;
    // Reads a grain's sample and moves it on by one; a grain that ends becomes inactive.
    GrainRead readAndAdvance(size_t slot) noexcept;
    // Counts a sample of a slot's grain as played and gives its age before; when the table holds
    // the window weight of that age, sets window and returns true.
    bool lookUpWindow(size_t slot, float& window, int& age) noexcept;
    // The window weight at a phase, for a grain of the increment and age that the table does not
    // hold; added to the table when it is the next weight of its grains.
    float hannWindow(float phase, float phaseInc, int age) noexcept;
    // The same out of line and marked rare, for loops that should keep their registers.
    [[gnu::cold]] [[gnu::noinline]] float computeWindow(float phase, float phaseInc, int age) noexcept;
    // The sum of one sample of the grains, and how many are still playing after it.
    struct GrainSum
    {
        float sum;
        int remaining;
    };

    // Sums a sample of the count grains of activeSlots, in slot order; grains that end leave the
    // list.
    template <int driveStage>
    GrainSum sumGrains(int count, DriveShape shape) noexcept;
    template <int driveStage>
    MOTTLEWEFT_WIDE_VECTOR_CLONES GrainSum sumGrainLanes(int count, DriveShape shape) noexcept;

    // The capture circle, stored from index 1, with copies of its last sample before it and of its
    // first two after it.
    static constexpr int guardSamples = 3;
    std::vector<float> captureBuffer;
    double sampleRate = 44100.0;
    RunState run;
    std::array<Grain, numSlots> grains {};
    std::array<int, numSlots> grainAges {};            // samples each slot's grain has played
    std::array<std::uint8_t, numSlots> activeSlots {}; // the slots whose active is true, ascending
    float envRise = 0.01f;
    float envFall = 0.001f;
    float activeCoeff = 0.0f;
    std::mt19937 rng;

    // Window weights by age of the grains whose phase increment is windowTableIncrement, filled as
    // the first of them plays (up to about a third of a second at 48 kHz).
    static constexpr size_t windowTableCapacity = 16384;
    std::vector<float> windowTable;
    float windowTableIncrement = 0.0f;
    int windowTableSize = 0;
};
