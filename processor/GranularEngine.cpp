#include "processor/GranularEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "processor/GrainLanes.h"
#include "processor/GrainMath.h"
#include "processor/SignalMath.h"

// On x86-64 the grain lanes also come compiled for AVX2, whose registers hold eight lanes where
// the baseline's hold four; the engine picks the version once, by what the processor offers. The
// arithmetic is the same in either.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    #define MOTTLEWEFT_WIDE_TARGET __attribute__((target("avx2")))
namespace
{
bool wideVectorsAvailable() noexcept
{
    return __builtin_cpu_supports("avx2");
}
} // namespace
#else
    #define MOTTLEWEFT_WIDE_TARGET
namespace
{
bool wideVectorsAvailable() noexcept
{
    return false;
}
} // namespace
#endif

// The lanes' vectors are passed only between always-inlined functions, where the calling convention
// of a 32-byte vector without AVX never applies.
#if defined(__GNUC__)
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{

// Drive below this leaves the grains clean; above the second threshold the saturated grains are
// also folded.
constexpr float cleanDriveLimit = 0.01f;
constexpr float foldDriveLimit = 0.5f;

// From this many playing grains on a sample is shaped in lanes, all sixteen slots at once.
constexpr int minLaneGrains = 4;

// One grain's sample (or eight in lanes): Catmull-Rom through the four neighbours ym1..y2 at
// fraction t, windowed by w, then (drive stage 1 and 2) saturated after the drive gain and (stage 2)
// folded. Lanes saturate in single precision, twice as many at once as in double.
template <int driveStage, typename F>
forcedinline F shapedGrainSample(F ym1, F y0, F y1, F y2, F t, F w, float driveGain, float foldAmount) noexcept
{
    const F y = y0
                + 0.5f * t
                      * ((y1 - ym1)
                         + t * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) + t * (3.0f * (y0 - y1) + y2 - ym1)));
    F x = y * w;
    if constexpr (driveStage >= 1)
    {
        if constexpr (std::is_same_v<F, float>)
            x = grainmath::saturate(x * driveGain);
        else
            x = grainmath::saturateLane(x * driveGain);
    }
    if constexpr (driveStage == 2)
        x = grainmath::fold(x, foldAmount);
    return x;
}

// Which shaping a drive value gets: 0 clean, 1 saturated, 2 saturated and folded.
int driveStageOf(float drive) noexcept
{
    if (!(drive > cleanDriveLimit))
        return 0;
    return drive > foldDriveLimit ? 2 : 1;
}

int countOf(std::uint32_t mask) noexcept
{
    return __builtin_popcount(mask);
}

// Whether every sample of a run has the same controls, bit for bit: the run then equals itself
// moved on by one.
bool holdStill(const GrainControls* controls, int numSamples) noexcept
{
    static_assert(sizeof(GrainControls) == 7 * sizeof(float), "compared as bytes: no padding");
    return numSamples <= 1
           || std::memcmp(controls, controls + 1, static_cast<size_t>(numSamples - 1) * sizeof(GrainControls)) == 0;
}

} // namespace

GranularEngine::GranularEngine()
    : wideLanes(wideVectorsAvailable()), rng(std::random_device {}())
{
    activeCoeff = mottleweft::onePoleCoefficient(0.075f, static_cast<float>(sampleRate));
}

void GranularEngine::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    captureBuffer.assign(captureLength + guardSamples, 0.0f);
    windowTable.assign(windowTableCapacity, 0.0f);
    windowTableIncrement = 0.0f;
    windowTableSize = 0;
    lanes = GrainLanes {};
    run = RunState {};

    const auto fs = static_cast<float>(sampleRate);
    envRise = mottleweft::onePoleCoefficient(0.01f, fs);
    envFall = mottleweft::onePoleCoefficient(0.2f, fs);
    activeCoeff = mottleweft::onePoleCoefficient(0.075f, fs);
}

void GranularEngine::panic() noexcept
{
    std::fill(captureBuffer.begin(), captureBuffer.end(), 0.0f);
    run.writeIndex = 0;
    run.samplesSinceGrain = 0.0f;
    run.intervalJitter = 1.0f;
    run.activeSmoothed = 0.0f;
    run.envelope = 0.0f;
    lanes = GrainLanes {};
}

GranularEngine::DriveShape GranularEngine::DriveShape::forDrive(float drive) noexcept
{
    DriveShape shape;
    shape.gain = (std::exp(5.0f * drive) - 1.0f) * 8.0f + 1.0f;
    shape.foldAmount = drive - 0.5f;
    return shape;
}

float GranularEngine::uniformFromBits(std::uint32_t bits) noexcept
{
    // Above 2^32 - 129 the float conversion rounds up to 2^32; the largest float below 1 stands in.
    constexpr float belowOne = 1.0f - std::numeric_limits<float>::epsilon() * 0.5f;
    const float value = static_cast<float>(bits) * 0x1p-32f;
    return value < 1.0f ? value : belowOne;
}

void GranularEngine::startGrain(const GrainControls& controls, float spread, int writeIndex,
                                float activeSmoothed) noexcept
{
    const float scatter = controls.scatter;
    const float lengthSamples = run.grainLength;

    // The interval draws are made even when no slot is free, so the random sequence does not
    // depend on how busy the engine is.
    const float r1 = nextUniform();
    const float r2 = nextUniform();
    run.intervalJitter =
        std::max(0.05f, ((2.0f * r2 - 1.0f) * scatter) * 0.9f + 1.0f) * ((2.0f * r1 - 1.0f) * 0.1f + 1.0f);

    constexpr std::uint32_t allSlots = (1u << numSlots) - 1u;
    if (lanes.playingMask == allSlots)
        return;
    const auto slot = static_cast<size_t>(__builtin_ctz(~lanes.playingMask));

    const float r3 = nextUniform();
    const float ratio = std::exp2((controls.pitch + spread * (2.0f * r3 - 1.0f)) / 12.0f);
    lanes.phase[slot] = 0.0f;
    lanes.phaseInc[slot] = 1.0f / lengthSamples;
    lanes.age[slot] = 0;
    if (lanes.phaseInc[slot] != windowTableIncrement)
    {
        windowTableIncrement = lanes.phaseInc[slot];
        windowTableSize = 0;
    }

    const float r4 = nextUniform();
    const bool reverse = controls.revProbPct * 0.01f > r4;
    lanes.step[slot] = reverse ? -ratio : ratio;

    // Keeps the sum of overlapping grains at a steady level; 1.633 / sqrt(act) meets act * 0.633 + 1
    // at one grain.
    const float act = std::max(activeSmoothed, 0.0f);
    float gain = act >= 1.0f ? 1.633f / std::sqrt(act) : act * 0.633f + 1.0f;
    const float r5 = nextUniform();
    if (r5 < std::min(scatter * 3.0f, 1.0f) * 0.35f)
        gain = -gain;
    lanes.gain[slot] = gain;

    const float r6 = nextUniform();
    const float startPos = static_cast<float>(writeIndex) - lengthSamples - r6 * (lengthSamples * scatter);
    int start = static_cast<int>(startPos) % captureLength;
    if (start < 0)
        start += captureLength;
    if (reverse)
        start = (start + static_cast<int>(lengthSamples)) % captureLength;

    lanes.readPos[slot] = static_cast<float>(start);
    lanes.playing[slot] = -1;
    lanes.playingMask |= 1u << slot;
}

void GranularEngine::endGrains() noexcept
{
    for (size_t k = 0; k < static_cast<size_t>(numSlots); ++k)
    {
        if (lanes.playing[k] != 0 && lanes.phase[k] >= 1.0f)
        {
            lanes.playing[k] = 0;
            lanes.step[k] = 0.0f;
            lanes.phaseInc[k] = 0.0f;
            lanes.playingMask &= ~(1u << k);
        }
    }
}

void GranularEngine::wrapFarLanes(std::int32_t* index, float* fraction) const noexcept
{
    constexpr auto length = static_cast<float>(captureLength);
    for (size_t k = 0; k < static_cast<size_t>(numSlots); ++k)
    {
        const float readPos = lanes.readPos[k];
        if (lanes.playing[k] != 0 && (readPos < -length || readPos >= 2.0f * length))
        {
            const auto point = readPointOf(readPos);
            index[k] = point.index;
            fraction[k] = point.fraction;
        }
    }
}

float GranularEngine::computeWindow(size_t slot, int age) noexcept
{
    // Every grain of one length steps through the same phases (float sums of one increment from 0),
    // so the weights that one grain computed serve every later grain of that length.
    const float window = grainmath::hannWeight(lanes.phase[slot]);
    if (lanes.phaseInc[slot] == windowTableIncrement && age == windowTableSize
        && age < static_cast<int>(windowTable.size()))
        windowTable[static_cast<size_t>(windowTableSize++)] = window;
    return window;
}

forcedinline float GranularEngine::windowOf(size_t slot, int age) noexcept
{
    if (lanes.phaseInc[slot] == windowTableIncrement && age < windowTableSize)
        return windowTable[static_cast<size_t>(age)];
    return computeWindow(slot, age);
}

template <int driveStage>
forcedinline float GranularEngine::sumGrainsOneByOne(DriveShape shape) noexcept
{
    // The buffer keeps one sample before and two after the circle, so the four neighbours are
    // adjacent without wrapping.
    const float* const capture = captureBuffer.data();
    float sum = 0.0f;
    bool ended = false;
    for (std::uint32_t remaining = lanes.playingMask; remaining != 0; remaining &= remaining - 1)
    {
        const auto k = static_cast<size_t>(__builtin_ctz(remaining));
        const int age = lanes.age[k];
        lanes.age[k] = age + 1;
        const float window = windowOf(k, age);
        const auto point = readPointOf(lanes.readPos[k]);
        const float* neighbours = capture + point.index;
        const float x = shapedGrainSample<driveStage>(neighbours[0], neighbours[1], neighbours[2], neighbours[3],
                                                      point.fraction, window, shape.gain, shape.foldAmount);
        sum += x * lanes.gain[k];
        lanes.readPos[k] += lanes.step[k];
        lanes.phase[k] += lanes.phaseInc[k];
        ended = ended || lanes.phase[k] >= 1.0f;
    }
    if (ended)
        endGrains();
    return sum;
}

template <int driveStage>
forcedinline float GranularEngine::sumGrainLanes(DriveShape shape) noexcept
{
    // Every lane runs through the same steps, the idle ones too, so that the work has no branch;
    // idle lanes add nothing to the sum.
    using namespace grainlanes;
    constexpr auto length = static_cast<float>(captureLength);
    const float* const capture = captureBuffer.data();
    GrainLanes& g = lanes;

    // Positions within one buffer length of it wrap by one addition; those further out (a fast
    // grain far into its length) by fmod, afterwards and rarely. Every index stays inside the
    // buffer, so that the reads of idle lanes are harmless.
    alignas(32) std::int32_t index[numSlots];
    alignas(32) float fraction[numSlots];
    Ints far {};
    for (int first = 0; first < numSlots; first += width)
    {
        const Floats readPos = load(g.readPos + first);
        far |= load(g.playing + first) & ((readPos < -length) | (readPos >= 2.0f * length));
        Floats pos = select(readPos < 0.0f, readPos + length, readPos);
        pos = select(pos >= length, pos - length, pos);
        const Ints whole = __builtin_convertvector(pos, Ints);
        store(fraction + first, pos - __builtin_convertvector(whole, Floats));
        // A position just below 0 wraps to a value that rounds up to the buffer length itself.
        const Ints wrapped = select(whole >= captureLength, whole - captureLength, whole);
        const Ints above = select(wrapped < 0, broadcast<Ints>(0), wrapped);
        store(index + first, select(above > captureLength - 1, broadcast<Ints>(captureLength - 1), above));
    }
    if (any(far))
        wrapFarLanes(index, fraction);

    Floats sum {};
    Ints ended {};
    for (int first = 0; first < numSlots; first += width)
    {
        // The buffer keeps one sample before and two after the circle, so the four neighbours are
        // adjacent without wrapping.
        const Columns neighbours = loadColumns(capture, load(index + first));

        const Floats phase = load(g.phase + first);
        const Floats x = shapedGrainSample<driveStage>(neighbours.first, neighbours.second, neighbours.third,
                                                       neighbours.fourth, load(fraction + first),
                                                       grainmath::hannWeight(phase), shape.gain, shape.foldAmount);
        const Ints playing = load(g.playing + first);
        sum += select(playing, x * load(g.gain + first), Floats {});

        store(g.readPos + first, load(g.readPos + first) + load(g.step + first));
        const Floats nextPhase = phase + load(g.phaseInc + first);
        store(g.phase + first, nextPhase);
        store(g.age + first, load(g.age + first) + 1);
        ended |= playing & (nextPhase >= 1.0f);
    }
    if (any(ended))
        endGrains();

    // Lanes eight apart first, then four, two and one: the same order whatever the register width.
    return pairwiseSum(sum);
}

template <int driveStage>
forcedinline float GranularEngine::sumGrains(DriveShape shape) noexcept
{
    if (countOf(lanes.playingMask) >= minLaneGrains)
        return sumGrainLanes<driveStage>(shape);
    return sumGrainsOneByOne<driveStage>(shape);
}

float GranularEngine::process(float input, float sizeMs, float scatter, float pitch, float spread,
                              float drive, float mix, float density, float revProbPct, bool freeze) noexcept
{
    const GrainControls controls { sizeMs, scatter, pitch, drive, mix, density, revProbPct };
    float sample = input;
    process(&sample, controls, 1, spread, freeze);
    return sample;
}

forcedinline void GranularEngine::follow(const GrainControls& c) noexcept
{
    const auto fs = static_cast<float>(sampleRate);
    if (c.sizeMs != run.lastSizeMs)
    {
        run.lastSizeMs = c.sizeMs;
        run.grainLength = std::max(16.0f, c.sizeMs / 1000.0f * fs);
    }
    if (c.density != run.lastDensity)
    {
        run.lastDensity = c.density;
        run.densityInterval = fs / std::max(0.1f, c.density);
    }
    if (c.mix != run.lastMix)
    {
        run.lastMix = c.mix;
        run.mixGains = EqualPowerGains::forMix(c.mix);
    }
}

forcedinline float GranularEngine::startThreshold() const noexcept
{
    return std::max(std::max(8.0f, run.grainLength * 0.0625f), run.densityInterval * run.intervalJitter);
}

template <int driveStage>
forcedinline float GranularEngine::processSample(Cursor& cursor, float input, const GrainControls& c, float spread,
                                                 bool freeze, bool followEach) noexcept
{
    if (!freeze)
    {
        float* const capture = captureBuffer.data();
        const int write = cursor.writeIndex;
        capture[write + 1] = input;
        if (write < 2)
            capture[captureLength + 1 + write] = input;
        else if (write == captureLength - 1)
            capture[0] = input;
        cursor.writeIndex = write + 1 == captureLength ? 0 : write + 1;
    }

    if (followEach)
    {
        follow(c);
        cursor.threshold = startThreshold();
    }

    cursor.samplesSinceGrain += 1.0f;
    if (cursor.samplesSinceGrain >= cursor.threshold)
    {
        cursor.samplesSinceGrain = 0.0f;
        startGrain(c, spread, cursor.writeIndex, cursor.activeSmoothed);
        cursor.threshold = startThreshold();
    }

    const auto count = static_cast<float>(countOf(lanes.playingMask));
    cursor.activeSmoothed += (count - cursor.activeSmoothed) * activeCoeff;

    // Without an active grain the sum is 0, as it would be after adding nothing.
    const float sum = lanes.playingMask != 0 ? sumGrains<driveStage>(run.driveShape) : 0.0f;

    mottleweft::followPeak(cursor.envelope, std::abs(sum), envRise, envFall);
    return mottleweft::duckedEqualPowerMix(sum, input, run.mixGains, cursor.envelope);
}

template <int driveStage, bool steady, int numEngines>
forcedinline int GranularEngine::processRun(GranularEngine* const* engines, float* const* samples,
                                            const GrainControls* controls, int first, int numSamples,
                                            float spread, bool freeze) noexcept
{
    // What moves every sample is kept in plain locals, which the compiler holds in registers.
    Cursor cursors[static_cast<size_t>(numEngines)];
    for (int e = 0; e < numEngines; ++e)
    {
        auto& engine = *engines[e];
        if (steady)
            engine.follow(controls[0]);
        const auto& state = engine.run;
        cursors[e] = { state.writeIndex, state.samplesSinceGrain, state.activeSmoothed, state.envelope,
                       engine.startThreshold() };
    }

    int i = first;
    for (; i < numSamples; ++i)
    {
        const GrainControls& c = steady ? controls[0] : controls[i];
        if (!steady && c.drive != engines[0]->run.lastDrive)
        {
            if (driveStageOf(c.drive) != driveStage)
                break;
            const auto shape = DriveShape::forDrive(c.drive);
            for (int e = 0; e < numEngines; ++e)
            {
                engines[e]->run.lastDrive = c.drive;
                engines[e]->run.driveShape = shape;
            }
        }
        for (int e = 0; e < numEngines; ++e)
            samples[e][i] =
                engines[e]->processSample<driveStage>(cursors[e], samples[e][i], c, spread, freeze, !steady);
    }

    for (int e = 0; e < numEngines; ++e)
    {
        auto& state = engines[e]->run;
        state.writeIndex = cursors[e].writeIndex;
        state.samplesSinceGrain = cursors[e].samplesSinceGrain;
        state.activeSmoothed = cursors[e].activeSmoothed;
        state.envelope = cursors[e].envelope;
    }
    return i;
}

template <int driveStage, int numEngines>
int GranularEngine::processStage(GranularEngine* const* engines, float* const* samples,
                                 const GrainControls* controls, int first, int numSamples, float spread,
                                 bool freeze, bool steady) noexcept
{
    return steady ? processRun<driveStage, true, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                             freeze)
                  : processRun<driveStage, false, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                              freeze);
}

template <int driveStage, int numEngines>
MOTTLEWEFT_WIDE_TARGET int GranularEngine::processStageWide(GranularEngine* const* engines, float* const* samples,
                                                            const GrainControls* controls, int first,
                                                            int numSamples, float spread, bool freeze,
                                                            bool steady) noexcept
{
    return steady ? processRun<driveStage, true, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                             freeze)
                  : processRun<driveStage, false, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                              freeze);
}

template <int numEngines>
int GranularEngine::processFrom(GranularEngine* const* engines, float* const* samples,
                                const GrainControls* controls, int first, int numSamples, float spread, bool freeze,
                                bool steady) noexcept
{
    const float drive = controls[steady ? 0 : first].drive;
    for (int e = 0; e < numEngines; ++e)
    {
        auto& state = engines[e]->run;
        jassert(static_cast<int>(engines[e]->captureBuffer.size()) == captureLength + guardSamples);
        if (drive != state.lastDrive)
        {
            state.lastDrive = drive;
            state.driveShape = DriveShape::forDrive(drive);
        }
    }

    const bool wide = engines[0]->wideLanes;
    switch (driveStageOf(drive))
    {
        case 0:
            return wide ? processStageWide<0, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                          freeze, steady)
                        : processStage<0, numEngines>(engines, samples, controls, first, numSamples, spread, freeze,
                                                      steady);
        case 1:
            return wide ? processStageWide<1, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                          freeze, steady)
                        : processStage<1, numEngines>(engines, samples, controls, first, numSamples, spread, freeze,
                                                      steady);
        default:
            return wide ? processStageWide<2, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                          freeze, steady)
                        : processStage<2, numEngines>(engines, samples, controls, first, numSamples, spread, freeze,
                                                      steady);
    }
}

template <int numEngines>
void GranularEngine::processBlock(GranularEngine* const* engines, float* const* samples,
                                  const GrainControls* controls, int numSamples, float spread, bool freeze) noexcept
{
    // Controls that hold still over the block are followed once rather than on every sample.
    if (holdStill(controls, numSamples))
    {
        if (numSamples > 0)
            processFrom<numEngines>(engines, samples, controls, 0, numSamples, spread, freeze, true);
        return;
    }

    // A run ends where the drive crosses into another stage; the next run takes over from there.
    int i = 0;
    while (i < numSamples)
        i = processFrom<numEngines>(engines, samples, controls, i, numSamples, spread, freeze, false);
}

void GranularEngine::process(float* samples, const GrainControls* controls, int numSamples, float spread,
                             bool freeze) noexcept
{
    GranularEngine* const engines[] = { this };
    float* const channels[] = { samples };
    processBlock<1>(engines, channels, controls, numSamples, spread, freeze);
}

void GranularEngine::process(float* samples, const GrainControls& controls, int numSamples, float spread,
                             bool freeze) noexcept
{
    GranularEngine* const engines[] = { this };
    float* const channels[] = { samples };
    processFrom<1>(engines, channels, &controls, 0, numSamples, spread, freeze, true);
}

void GranularEngine::processPair(GranularEngine& left, GranularEngine& right, float* leftSamples,
                                 float* rightSamples, const GrainControls* controls, int numSamples, float spread,
                                 bool freeze) noexcept
{
    GranularEngine* const engines[] = { &left, &right };
    float* const channels[] = { leftSamples, rightSamples };
    processBlock<2>(engines, channels, controls, numSamples, spread, freeze);
}

void GranularEngine::processPair(GranularEngine& left, GranularEngine& right, float* leftSamples,
                                 float* rightSamples, const GrainControls& controls, int numSamples, float spread,
                                 bool freeze) noexcept
{
    GranularEngine* const engines[] = { &left, &right };
    float* const channels[] = { leftSamples, rightSamples };
    processFrom<2>(engines, channels, &controls, 0, numSamples, spread, freeze, true);
}
