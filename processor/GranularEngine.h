#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "processor/DuckedMix.h"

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

    // The two engines of a stereo band, which share their controls, in one pass over the run:
    // each sample of one engine waits for its last, so the other engine's fills the time. The
    // output is that of processing each engine on its own. Audio thread, after prepare.
    static void processPair(GranularEngine& left, GranularEngine& right, float* leftSamples, float* rightSamples,
                            const GrainControls* controls, int numSamples, float spread, bool freeze) noexcept;
    static void processPair(GranularEngine& left, GranularEngine& right, float* leftSamples, float* rightSamples,
                            const GrainControls& controls, int numSamples, float spread, bool freeze) noexcept;

    // Silences the engine: clears the captured audio and every grain without allocating. Audio thread.
    void panic() noexcept;

    // Restarts the random source from a fixed seed so that a test can repeat a run. Tests only.
    void reseedForTesting(std::uint32_t seed) noexcept { rng.seed(seed); }

    // The versions of the code that shapes many grains at once: eight lanes at a time on any
    // x86-64 processor, the same in AVX2's wider registers, and with AVX-512 eight lanes of each
    // of a band's two engines at once. The arithmetic is the same in each; an engine runs the
    // widest its processor offers.
    enum class LaneVersion
    {
        baseline,
        avx2,
        avx512
    };

    // Whether the processor that runs the program can run a version. Any thread.
    static bool canRun(LaneVersion version) noexcept;

    // Makes the engine run a version that the processor can run. Tests only.
    void useLaneVersionForTesting(LaneVersion version) noexcept { laneVersion = version; }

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

    // The sixteen grain slots as lanes, one array per field, so that a sample of many grains is
    // shaped at once. An idle slot moves neither its read position nor its phase.
    struct GrainLanes
    {
        alignas(32) float readPos[numSlots] {};  // samples, unwrapped; wrapped when read
        alignas(32) float step[numSlots] {};     // read speed, negated when reading backwards; 0 idle
        alignas(32) float phase[numSlots] {};    // 0..1 through the grain's window
        alignas(32) float phaseInc[numSlots] {}; // 1 / length in samples; 0 idle
        alignas(32) float gain[numSlots] {};     // signed: carries the grain's polarity
        alignas(32) std::int32_t playing[numSlots] {}; // -1 while the slot's grain plays, else 0
        alignas(32) std::int32_t age[numSlots] {};     // samples the slot's grain has played
        std::uint32_t playingMask = 0;                  // bit k set while slot k plays
    };

    // What every sample moves on or compares against, between runs of samples.
    struct RunState
    {
        int writeIndex = 0;
        float samplesSinceGrain = 0.0f;
        float intervalJitter = 1.0f;
        float activeSmoothed = 0.0f;
        float envelope = 0.0f;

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

    // The part of RunState that a run of samples moves on, copied into locals that the compiler
    // can keep in registers, and back at the run's end.
    struct Cursor
    {
        int writeIndex;
        float samplesSinceGrain;
        float activeSmoothed;
        float envelope;
        float threshold; // samples since the last start at which the next is due
    };

    float nextUniform() noexcept { return uniformFromBits(static_cast<std::uint32_t>(rng())); }

    // Draws the next interval's jitter and, when a slot is free, starts a grain there that reads
    // from writeIndex back.
    void startGrain(const GrainControls& controls, float spread, int writeIndex, float activeSmoothed) noexcept;
    // Takes the controls' size, density and mix into the cached values.
    void follow(const GrainControls& controls) noexcept;
    // The interval after which the next grain start is due, in samples.
    float startThreshold() const noexcept;
    // Stores one input sample in the capture circle and moves the write position on.
    void capture(int& writeIndex, float input) noexcept;
    // One sample of a run up to the grain sum, in the drive stage driveStage, with count set to the
    // number of grains it summed; followEach takes the controls into the cached values first.
    template <int driveStage>
    float sumSample(Cursor& cursor, float input, const GrainControls& controls, float spread, bool freeze,
                    bool followEach, float& count) noexcept;
    // One sample of a run through to the mix.
    template <int driveStage>
    float processSample(Cursor& cursor, float input, const GrainControls& controls, float spread, bool freeze,
                        bool followEach) noexcept;
    // Whether the next numSamples samples start no grain, keep the grains few, and let no grain
    // read a position that they write: the grains may then be summed one after the other.
    bool quietFor(const Cursor& cursor, int numSamples, bool freeze) const noexcept;
    // Stores a piece of input in the capture circle and moves the write position on.
    void capturePiece(int& writeIndex, const float* input, int numSamples) noexcept;
    // Adds a slot's grain over the next numSamples samples, or up to its end, to sums; returns the
    // number of samples it played. For a piece that quietFor allows.
    template <int driveStage>
    int sumQuietGrain(size_t slot, float* sums, int numSamples) noexcept;
    // The grain sums of such a quiet piece of input into sums and the numbers of grains summed into
    // counts, with the capture and the counter moved on as sample by sample.
    template <int driveStage>
    void sumQuietPiece(Cursor& cursor, const float* input, float* sums, float* counts, int numSamples,
                       bool freeze) noexcept;
    // A steady run in pieces of up to pieceLength samples: the sums of each engine, then the
    // followers and mixes of all of them.
    template <int driveStage, int numEngines>
    static void runPieces(GranularEngine* const* engines, float* const* samples, const GrainControls& controls,
                          int first, int numSamples, float spread, bool freeze) noexcept;
    template <int driveStage, int numEngines>
    [[gnu::noinline]] static void processPieces(GranularEngine* const* engines, float* const* samples,
                                                const GrainControls& controls, int first, int numSamples,
                                                float spread, bool freeze) noexcept;
    template <int driveStage, int numEngines>
    [[gnu::noinline]] static void processPiecesWide(GranularEngine* const* engines, float* const* samples,
                                                    const GrainControls& controls, int first, int numSamples,
                                                    float spread, bool freeze) noexcept;
    // The moving state of the engine as a cursor, and back.
    Cursor cursor() const noexcept;
    void keep(const Cursor& cursor) noexcept;
    // The parts of processSample before and after the sum of the grains: the capture, the controls,
    // a due grain start and the smoothed count (returns the number of grains to sum); then the
    // envelope and the mix of the sum.
    float beginSample(Cursor& cursor, float input, const GrainControls& controls, float spread, bool freeze,
                     bool followEach) noexcept;
    float finishSample(Cursor& cursor, float input, float sum) noexcept;
    // One sample i of the two engines of a band whose lanes are summed as a pair.
    template <int driveStage>
    static void processSampleOfPair(GranularEngine* const* engines, Cursor* cursors, float* const* samples, int i,
                                    const GrainControls& controls, float spread, bool freeze,
                                    bool followEach) noexcept;
    // Runs samples of numEngines engines from first on while their drive keeps the stage driveStage;
    // returns the index of the first sample it left. A steady run has controls[0] on every sample;
    // pairLanes sums the lanes of two engines together while both have many grains.
    template <int driveStage, bool steady, int numEngines, bool pairLanes>
    static int processRun(GranularEngine* const* engines, float* const* samples, const GrainControls* controls,
                          int first, int numSamples, float spread, bool freeze) noexcept;
    template <int driveStage, int numEngines>
    static int processStage(GranularEngine* const* engines, float* const* samples, const GrainControls* controls,
                            int first, int numSamples, float spread, bool freeze, bool steady) noexcept;
    template <int driveStage, int numEngines>
    static int processStageWide(GranularEngine* const* engines, float* const* samples,
                                const GrainControls* controls, int first, int numSamples, float spread, bool freeze,
                                bool steady) noexcept;
    // Runs samples from first on in the drive stage driveStage, in pieces where the run is steady
    // and long enough; returns the index of the first sample it left.
    template <int driveStage, int numEngines>
    static int processStageOf(bool wide, GranularEngine* const* engines, float* const* samples,
                              const GrainControls* controls, int first, int numSamples, float spread, bool freeze,
                              bool steady) noexcept;
    // Runs samples from first on in the drive stage of the first one's controls (of controls[0] for
    // a steady run); returns the index of the first sample it left.
    template <int numEngines>
    static int processFrom(GranularEngine* const* engines, float* const* samples, const GrainControls* controls,
                           int first, int numSamples, float spread, bool freeze, bool steady) noexcept;
    template <int numEngines>
    static void processBlock(GranularEngine* const* engines, float* const* samples, const GrainControls* controls,
                             int numSamples, float spread, bool freeze) noexcept;

    // The sum of one sample of the playing grains; grains that end become idle.
    template <int driveStage>
    float sumGrains(DriveShape shape) noexcept;
    // The same one grain at a time, in slot order, for a few grains.
    template <int driveStage>
    float sumGrainsOneByOne(DriveShape shape) noexcept;
    // The same over the sixteen lanes, eight at a time, for many grains.
    template <int driveStage>
    float sumGrainLanes(DriveShape shape) noexcept;
    // Whether both engines of a band have many grains, so that the AVX-512 version sums their
    // grains together in the next sample.
    static bool sumsLanesAsPair(const GranularEngine& left, const GranularEngine& right) noexcept;
    // The sums of the two engines' lanes, into sums[0] and sums[1], and the same in the AVX-512
    // version.
    template <int driveStage>
    static void sumGrainLanesOfPair(GranularEngine& left, GranularEngine& right, float (&sums)[2]) noexcept;
    template <int driveStage>
    static void sumGrainLanesOfPairAvx512(GranularEngine& left, GranularEngine& right, float (&sums)[2]) noexcept;
    // The end of the groups of eight lanes that hold a playing slot: slots fill from the lowest
    // free one, so a group above the highest playing slot has nothing to add and is left out.
    int laneEnd() const noexcept;
    // The buffer index and fraction of the read position of every lane below end.
    void laneReadPoints(std::int32_t* index, float* fraction, int end) const noexcept;
    // Moves the eight lanes from first on by one sample.
    void advanceLanes(int first) noexcept;
    // Wraps the read positions of the playing lanes that lie more than one buffer length outside it.
    [[gnu::cold]] [[gnu::noinline]] void wrapFarLanes(std::int32_t* index, float* fraction) const noexcept;
    // Makes the playing lanes whose phase reached 1 idle.
    void endGrains() noexcept;
    // Makes one slot idle.
    void endGrain(size_t slot) noexcept;
    // The window weight of a grain with phase increment phaseInc at its phase and age, from the
    // table where it holds it; a weight the table lacks is computed, and kept when it is the next of
    // the table's grains.
    float windowOf(float phaseInc, float phase, int age) noexcept;
    [[gnu::cold]] [[gnu::noinline]] float computeWindow(float phaseInc, float phase, int age) noexcept;

    // The capture circle, stored from index 1, with copies of its last sample before it and of its
    // first two after it.
    static constexpr int guardSamples = 3;
    // The longest piece of a steady run whose grain sums are kept between its two passes.
    static constexpr int pieceLength = 64;
    std::vector<float> captureBuffer;
    double sampleRate = 44100.0;
    RunState run;
    GrainLanes lanes;
    float envRise = 0.01f;
    float envFall = 0.001f;
    float activeCoeff = 0.0f;
    LaneVersion laneVersion = LaneVersion::baseline;
    std::mt19937 rng;

    // Window weights by age of the grains whose phase increment is windowTableIncrement, filled as
    // the first of them plays (up to about a third of a second at 48 kHz): a few grains of one
    // length, summed one by one, look their weights up rather than compute them.
    static constexpr size_t windowTableCapacity = 16384;
    std::vector<float> windowTable;
    float windowTableIncrement = 0.0f;
    int windowTableSize = 0;
};
