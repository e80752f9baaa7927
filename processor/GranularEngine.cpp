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
// the baseline's hold four, and for AVX-512, whose registers hold sixteen: eight of each engine of
// a pair. The engine picks the version once, by what the processor offers. The arithmetic is the
// same in each: the file is built without contracting a product and a sum into one rounding, which
// AVX-512 would otherwise allow.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    #define MOTTLEWEFT_WIDE_TARGET __attribute__((target("avx2")))
    #define MOTTLEWEFT_WIDEST_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))
bool GranularEngine::canRun(LaneVersion version) noexcept
{
    switch (version)
    {
        case LaneVersion::baseline: return true;
        case LaneVersion::avx2: return __builtin_cpu_supports("avx2");
        case LaneVersion::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
                   && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    }
    return false;
}
#else
    #define MOTTLEWEFT_WIDE_TARGET
    #define MOTTLEWEFT_WIDEST_TARGET
bool GranularEngine::canRun(LaneVersion version) noexcept
{
    return version == LaneVersion::baseline;
}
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

// Steady runs of at least this many samples go in pieces: first the grain sums of a piece, then its
// envelope and mix.
constexpr int minPieceSamples = 4;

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

// The saturation (drive stage 1 and 2) and fold (stage 2) of one windowed grain sample x.
template <int driveStage>
forcedinline float drivenSample(float x, float driveGain, float foldAmount) noexcept
{
    if constexpr (driveStage >= 1)
        x = grainmath::saturate(x * driveGain);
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

// The buffer index and fraction of eight read positions, each within one buffer length of it
// wrapped by one addition; positions further out are wrapped by the caller afterwards. Every index
// stays inside the buffer, so that the reads of idle lanes and of positions still to be wrapped are
// harmless.
struct LaneReadPoints
{
    grainlanes::Ints index;
    grainlanes::Floats fraction;
};

[[gnu::always_inline]] inline LaneReadPoints nearReadPoints(grainlanes::Floats readPos) noexcept
{
    using namespace grainlanes;
    constexpr int captureLength = GranularEngine::captureLength;
    constexpr auto length = static_cast<float>(captureLength);
    Floats pos = select(readPos < 0.0f, readPos + length, readPos);
    pos = select(pos >= length, pos - length, pos);
    const Ints whole = __builtin_convertvector(pos, Ints);
    const Floats fraction = pos - __builtin_convertvector(whole, Floats);
    // A position just below 0 wraps to a value that rounds up to the buffer length itself.
    const Ints wrapped = select(whole >= captureLength, whole - captureLength, whole);
    const Ints above = select(wrapped < 0, broadcast<Ints>(0), wrapped);
    return { select(above > captureLength - 1, broadcast<Ints>(captureLength - 1), above), fraction };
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
    : rng(std::random_device {}())
{
    for (const auto version : { LaneVersion::avx2, LaneVersion::avx512 })
        if (canRun(version))
            laneVersion = version;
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

void GranularEngine::endGrain(size_t slot) noexcept
{
    lanes.playing[slot] = 0;
    lanes.step[slot] = 0.0f;
    lanes.phaseInc[slot] = 0.0f;
    lanes.playingMask &= ~(1u << slot);
}

void GranularEngine::endGrains() noexcept
{
    for (size_t k = 0; k < static_cast<size_t>(numSlots); ++k)
        if (lanes.playing[k] != 0 && lanes.phase[k] >= 1.0f)
            endGrain(k);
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

float GranularEngine::computeWindow(float phaseInc, float phase, int age) noexcept
{
    // Every grain of one length steps through the same phases (float sums of one increment from 0),
    // so the weights that one grain computed serve every later grain of that length.
    const float window = grainmath::hannWeight(phase);
    if (phaseInc == windowTableIncrement && age == windowTableSize && age < static_cast<int>(windowTable.size()))
        windowTable[static_cast<size_t>(windowTableSize++)] = window;
    return window;
}

forcedinline float GranularEngine::windowOf(float phaseInc, float phase, int age) noexcept
{
    if (phaseInc == windowTableIncrement && age < windowTableSize)
        return windowTable[static_cast<size_t>(age)];
    return computeWindow(phaseInc, phase, age);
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
        const float window = windowOf(lanes.phaseInc[k], lanes.phase[k], age);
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

forcedinline int GranularEngine::laneEnd() const noexcept
{
    return (lanes.playingMask >> grainlanes::width) != 0 ? numSlots : grainlanes::width;
}

forcedinline void GranularEngine::laneReadPoints(std::int32_t* index, float* fraction, int end) const noexcept
{
    // Positions within one buffer length of it wrap by one addition; those further out (a fast
    // grain far into its length) by fmod, afterwards and rarely. Every index stays inside the
    // buffer, so that the reads of idle lanes are harmless.
    using namespace grainlanes;
    constexpr auto length = static_cast<float>(captureLength);
    Ints far {};
    for (int first = 0; first < numSlots && first < end; first += width)
    {
        const auto readPos = load<Floats>(lanes.readPos + first);
        far |= load<Ints>(lanes.playing + first) & ((readPos < -length) | (readPos >= 2.0f * length));
        const auto points = nearReadPoints(readPos);
        store(index + first, points.index);
        store(fraction + first, points.fraction);
    }
    if (any(far))
        wrapFarLanes(index, fraction);
}

forcedinline void GranularEngine::advanceLanes(int first) noexcept
{
    using namespace grainlanes;
    GrainLanes& g = lanes;
    store(g.readPos + first, load<Floats>(g.readPos + first) + load<Floats>(g.step + first));
    store(g.phase + first, load<Floats>(g.phase + first) + load<Floats>(g.phaseInc + first));
    store(g.age + first, load<Ints>(g.age + first) + 1);
}

template <int driveStage>
forcedinline float GranularEngine::sumGrainLanes(DriveShape shape) noexcept
{
    // Every lane of a group runs through the same steps, the idle ones too, so that the work has no
    // branch; idle lanes add nothing to the sum. Slots fill from the lowest free one, so a group
    // above the highest playing slot has nothing to add and is left out.
    using namespace grainlanes;
    const GrainLanes& g = lanes;
    const int end = laneEnd();
    alignas(32) std::int32_t index[numSlots];
    alignas(32) float fraction[numSlots];
    laneReadPoints(index, fraction, end);

    Floats sum {};
    Ints ended {};
    for (int first = 0; first < numSlots && first < end; first += width)
    {
        // The buffer keeps one sample before and two after the circle, so the four neighbours are
        // adjacent without wrapping.
        const auto neighbours = loadColumns(captureBuffer.data(), load<Ints>(index + first));
        const auto phase = load<Floats>(g.phase + first);
        const Floats x = shapedGrainSample<driveStage>(neighbours.first, neighbours.second, neighbours.third,
                                                       neighbours.fourth, load<Floats>(fraction + first),
                                                       grainmath::hannWeight(phase), shape.gain, shape.foldAmount);
        const auto playing = load<Ints>(g.playing + first);
        const Floats part = select(playing, x * load<Floats>(g.gain + first), Floats {});
        sum = first == 0 ? part : sum + part;
        ended |= playing & (phase + load<Floats>(g.phaseInc + first) >= 1.0f);
        advanceLanes(first);
    }
    if (any(ended))
        endGrains();

    // Lanes eight apart first, then four, two and one.
    return pairwiseSum(sum);
}

template <int driveStage>
forcedinline void GranularEngine::sumGrainLanesOfPair(GranularEngine& left, GranularEngine& right,
                                                      float (&sums)[2]) noexcept
{
    // The grains of both engines, a group of eight slots of each side by side in one vector, run
    // through the steps of sumGrainLanes: one chain of dependent steps serves both engines. Each
    // lane's arithmetic and each engine's order of summing are those of an engine alone. The two
    // engines share their controls, and so their drive.
    using namespace grainlanes;
    const GrainLanes& l = left.lanes;
    const GrainLanes& r = right.lanes;
    const DriveShape shape = left.run.driveShape;
    const int end = std::max(left.laneEnd(), right.laneEnd());
    alignas(32) std::int32_t index[2][numSlots];
    alignas(32) float fraction[2][numSlots];
    left.laneReadPoints(index[0], fraction[0], end);
    right.laneReadPoints(index[1], fraction[1], end);
    const auto both = [](auto leftLanes, auto rightLanes) noexcept { return joined(leftLanes, rightLanes); };

    Floats16 sum {};
    Ints16 ended {};
    for (int first = 0; first < numSlots && first < end; first += width)
    {
        const auto neighbours = loadColumns(left.captureBuffer.data(), index[0] + first,
                                            right.captureBuffer.data(), index[1] + first);
        const Floats16 phase = both(load<Floats>(l.phase + first), load<Floats>(r.phase + first));
        const Floats16 x = shapedGrainSample<driveStage>(
            neighbours.first, neighbours.second, neighbours.third, neighbours.fourth,
            both(load<Floats>(fraction[0] + first), load<Floats>(fraction[1] + first)),
            grainmath::hannWeight(phase), shape.gain, shape.foldAmount);
        const Ints16 playing = both(load<Ints>(l.playing + first), load<Ints>(r.playing + first));
        const Floats16 gain = both(load<Floats>(l.gain + first), load<Floats>(r.gain + first));
        const Floats16 part = select(playing, x * gain, Floats16 {});
        sum = first == 0 ? part : sum + part;
        const Floats16 phaseInc = both(load<Floats>(l.phaseInc + first), load<Floats>(r.phaseInc + first));
        ended |= playing & (phase + phaseInc >= 1.0f);
        left.advanceLanes(first);
        right.advanceLanes(first);
    }
    if (any(lowHalf(ended)))
        left.endGrains();
    if (any(highHalf(ended)))
        right.endGrains();
    sums[0] = pairwiseSum(lowHalf(sum));
    sums[1] = pairwiseSum(highHalf(sum));
}

// The lanes' vectors stay inside sumGrainLanesOfPair, so that no vector crosses into or out of a
// function of another instruction set.
template <int driveStage>
[[gnu::noinline]] MOTTLEWEFT_WIDEST_TARGET void GranularEngine::sumGrainLanesOfPairAvx512(GranularEngine& left,
                                                                                          GranularEngine& right,
                                                                                          float (&sums)[2]) noexcept
{
    sumGrainLanesOfPair<driveStage>(left, right, sums);
}

template <int driveStage>
forcedinline float GranularEngine::sumGrains(DriveShape shape) noexcept
{
    if (countOf(lanes.playingMask) >= minLaneGrains)
        return sumGrainLanes<driveStage>(shape);
    return sumGrainsOneByOne<driveStage>(shape);
}

forcedinline bool GranularEngine::sumsLanesAsPair(const GranularEngine& left, const GranularEngine& right) noexcept
{
    // A grain start before the sum adds to the count and none ends, so counts taken before the
    // sample hold for its sum.
    return countOf(left.lanes.playingMask) >= minLaneGrains && countOf(right.lanes.playingMask) >= minLaneGrains;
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

forcedinline GranularEngine::Cursor GranularEngine::cursor() const noexcept
{
    return { run.writeIndex, run.samplesSinceGrain, run.activeSmoothed, run.envelope, startThreshold() };
}

forcedinline void GranularEngine::keep(const Cursor& cursor) noexcept
{
    run.writeIndex = cursor.writeIndex;
    run.samplesSinceGrain = cursor.samplesSinceGrain;
    run.activeSmoothed = cursor.activeSmoothed;
    run.envelope = cursor.envelope;
}

forcedinline void GranularEngine::capture(int& writeIndex, float input) noexcept
{
    float* const buffer = captureBuffer.data();
    const int write = writeIndex;
    buffer[write + 1] = input;
    if (write < 2)
        buffer[captureLength + 1 + write] = input;
    else if (write == captureLength - 1)
        buffer[0] = input;
    writeIndex = write + 1 == captureLength ? 0 : write + 1;
}

forcedinline float GranularEngine::beginSample(Cursor& cursor, float input, const GrainControls& c, float spread,
                                               bool freeze, bool followEach) noexcept
{
    if (!freeze)
        capture(cursor.writeIndex, input);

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
    return count;
}

template <int driveStage>
forcedinline float GranularEngine::sumSample(Cursor& cursor, float input, const GrainControls& c, float spread,
                                             bool freeze, bool followEach, float& count) noexcept
{
    count = beginSample(cursor, input, c, spread, freeze, followEach);
    // Without an active grain the sum is 0, as it would be after adding nothing.
    return lanes.playingMask != 0 ? sumGrains<driveStage>(run.driveShape) : 0.0f;
}

template <int driveStage>
forcedinline float GranularEngine::processSample(Cursor& cursor, float input, const GrainControls& c, float spread,
                                                 bool freeze, bool followEach) noexcept
{
    float count;
    const float sum = sumSample<driveStage>(cursor, input, c, spread, freeze, followEach, count);
    return finishSample(cursor, input, sum);
}

forcedinline float GranularEngine::finishSample(Cursor& cursor, float input, float sum) noexcept
{
    mottleweft::followPeak(cursor.envelope, std::abs(sum), envRise, envFall);
    return mottleweft::duckedEqualPowerMix(sum, input, run.mixGains, cursor.envelope);
}

forcedinline bool GranularEngine::quietFor(const Cursor& cursor, int numSamples, bool freeze) const noexcept
{
    if (cursor.samplesSinceGrain + static_cast<float>(numSamples) >= cursor.threshold
        || countOf(lanes.playingMask) >= minLaneGrains)
        return false;
    if (freeze)
        return true;

    // The piece writes the positions from writeIndex on; a grain's four neighbours, wherever its
    // read position may get to in the piece (with room for rounding), must all lie outside them.
    for (std::uint32_t remaining = lanes.playingMask; remaining != 0; remaining &= remaining - 1)
    {
        const auto k = static_cast<size_t>(__builtin_ctz(remaining));
        const float reach = static_cast<float>(numSamples) * (std::abs(lanes.step[k]) + 0.25f) + 4.0f;
        if (!(reach < static_cast<float>(captureLength / 4)))
            return false;
        const int margin = static_cast<int>(reach);
        const int offset = readPointOf(lanes.readPos[k]).index - cursor.writeIndex;
        const int ahead = offset < 0 ? offset + captureLength : offset;
        if (ahead - margin - 1 < numSamples || ahead + margin + 2 >= captureLength)
            return false;
    }
    return true;
}

void GranularEngine::capturePiece(int& writeIndex, const float* input, int numSamples) noexcept
{
    float* const buffer = captureBuffer.data();
    int write = writeIndex;
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(numSamples - done, captureLength - write);
        std::memcpy(buffer + write + 1, input + done, static_cast<size_t>(count) * sizeof(float));
        done += count;
        write = write + count == captureLength ? 0 : write + count;
    }
    writeIndex = write;

    // The copies around the circle, whichever of their samples the piece wrote.
    buffer[0] = buffer[captureLength];
    buffer[captureLength + 1] = buffer[1];
    buffer[captureLength + 2] = buffer[2];
}

template <int driveStage>
forcedinline int GranularEngine::sumQuietGrain(size_t slot, float* sums, int numSamples) noexcept
{
    using namespace grainlanes;
    constexpr auto bufferLength = static_cast<float>(captureLength);
    const float* const buffer = captureBuffer.data();
    const DriveShape shape = run.driveShape;
    const float step = lanes.step[slot];
    const float phaseInc = lanes.phaseInc[slot];
    const float gain = lanes.gain[slot];
    // Ages below this take their weights from the table; the weights of later ones are computed
    // (and added to the table where they are its next).
    const int tableAges = phaseInc == windowTableIncrement ? windowTableSize : 0;
    float readPos = lanes.readPos[slot];
    float phase = lanes.phase[slot];
    int age = lanes.age[slot];
    Ints lane {};
    for (int k = 0; k < width; ++k)
        lane[k] = k;

    // Eight samples at a time: the read positions and phases one after the other, as each is the
    // sum of the last and a step, then the samples that they give shaped in lanes; the shaping of
    // eight samples does not wait for the next eight positions. The grain ends at the sample after
    // which its phase reached 1; the lanes past its end read the buffer's start and add nothing.
    int played = 0;
    while (played < numSamples)
    {
        const int count = std::min(width, numSamples - played);
        Floats position {};
        Floats window {};
        int length = 0;
        while (length < count)
        {
            position[length] = readPos;
            window[length] = age + length < tableAges ? windowTable[static_cast<size_t>(age + length)]
                                                      : computeWindow(phaseInc, phase, age + length);
            readPos += step;
            phase += phaseInc;
            ++length;
            if (phase >= 1.0f)
                break;
        }

        auto [index, fraction] = nearReadPoints(position);
        if (any((position < -bufferLength) | (position >= 2.0f * bufferLength)))
        {
            for (int k = 0; k < width; ++k)
            {
                const auto point = readPointOf(position[k]);
                index[k] = point.index;
                fraction[k] = point.fraction;
            }
        }

        const auto neighbours = loadColumns(buffer, index);
        Floats x = shapedGrainSample<0>(neighbours.first, neighbours.second, neighbours.third, neighbours.fourth,
                                        fraction, window, 0.0f, 0.0f);
        // Saturated one by one, as a few grains are.
        if constexpr (driveStage >= 1)
            for (int k = 0; k < width; ++k)
                x[k] = drivenSample<driveStage>(x[k], shape.gain, shape.foldAmount);
        const auto before = load<Floats>(sums + played);
        store(sums + played, select(lane < length, before + x * gain, before));

        age += length;
        played += length;
        if (phase >= 1.0f)
            break;
    }

    lanes.readPos[slot] = readPos;
    lanes.phase[slot] = phase;
    lanes.age[slot] = age;
    return played;
}

template <int driveStage>
forcedinline void GranularEngine::sumQuietPiece(Cursor& cursor, const float* input, float* sums, float* counts,
                                                int numSamples, bool freeze) noexcept
{
    if (!freeze)
        capturePiece(cursor.writeIndex, input, numSamples);
    cursor.samplesSinceGrain += static_cast<float>(numSamples);

    // Each grain in turn over the piece, in slot order, so that every sample's sum takes its grains
    // in the same order as one sample at a time would; a grain that ends stops counting after its
    // last sample.
    std::fill(counts, counts + numSamples, static_cast<float>(countOf(lanes.playingMask)));
    std::fill(sums, sums + numSamples, 0.0f);
    for (std::uint32_t remaining = lanes.playingMask; remaining != 0; remaining &= remaining - 1)
    {
        const auto k = static_cast<size_t>(__builtin_ctz(remaining));
        const int played = sumQuietGrain<driveStage>(k, sums, numSamples);
        if (lanes.phase[k] >= 1.0f)
        {
            for (int later = played; later < numSamples; ++later)
                counts[later] -= 1.0f;
            endGrain(k);
        }
    }
}

template <int driveStage, int numEngines>
forcedinline void GranularEngine::runPieces(GranularEngine* const* engines, float* const* samples,
                                            const GrainControls& c, int first, int numSamples, float spread,
                                            bool freeze) noexcept
{
    Cursor cursors[static_cast<size_t>(numEngines)];
    for (int e = 0; e < numEngines; ++e)
    {
        engines[e]->follow(c);
        cursors[e] = engines[e]->cursor();
    }

    // The smoothed counts of the engines in the first two lanes and their envelopes in the last two:
    // each follower moves toward its target by its coefficient, an envelope by the rise coefficient
    // while its target is above it.
    static_assert(numEngines <= 2, "two followers of each kind to a vector");
    using grainlanes::FloatQuad;
    FloatQuad followers {}, rising {}, falling {};
    EqualPowerGains gains[static_cast<size_t>(numEngines)];
    for (int e = 0; e < numEngines; ++e)
    {
        followers[e] = cursors[e].activeSmoothed;
        followers[2 + e] = cursors[e].envelope;
        rising[e] = falling[e] = engines[e]->activeCoeff;
        rising[2 + e] = engines[e]->envRise;
        falling[2 + e] = engines[e]->envFall;
        gains[e] = engines[e]->run.mixGains;
    }

    for (int start = first; start < numSamples; start += pieceLength)
    {
        const int count = std::min(pieceLength, numSamples - start);

        // First each engine's grain sums and counts of playing grains over the piece, which depend
        // on neither its envelope nor, but at a grain start, its smoothed count...
        alignas(32) float sums[static_cast<size_t>(numEngines)][pieceLength];
        alignas(32) float counts[static_cast<size_t>(numEngines)][pieceLength];
        for (int e = 0; e < numEngines; ++e)
        {
            GranularEngine& engine = *engines[e];
            Cursor& cursor = cursors[e];
            const float* const input = samples[e] + start;
            if (engine.quietFor(cursor, count, freeze))
                engine.sumQuietPiece<driveStage>(cursor, input, sums[e], counts[e], count, freeze);
            else
                for (int i = 0; i < count; ++i)
                    sums[e][i] = engine.sumSample<driveStage>(cursor, input[i], c, spread, freeze, false,
                                                              counts[e][i]);
        }

        // ...then the followers of every engine at once, sample by sample. A piece that went sample
        // by sample has moved the smoothed count on already, for its grain starts; the followers
        // repeat that from the same counts, to the same values...
        alignas(16) FloatQuad followed[pieceLength];
        for (int i = 0; i < count; ++i)
        {
            FloatQuad target {};
            for (int e = 0; e < numEngines; ++e)
            {
                target[e] = counts[e][i];
                target[2 + e] = std::abs(sums[e][i]);
            }
            followers += (target - followers) * grainlanes::select(target > followers, rising, falling);
            followed[i] = followers;
        }
        for (int e = 0; e < numEngines; ++e)
            cursors[e].activeSmoothed = followers[e];

        // ...and last the mix, which each sample takes on its own.
        for (int e = 0; e < numEngines; ++e)
        {
            float* const piece = samples[e] + start;
            for (int i = 0; i < count; ++i)
                piece[i] = mottleweft::duckedEqualPowerMix(sums[e][i], piece[i], gains[e], followed[i][2 + e]);
        }
    }

    for (int e = 0; e < numEngines; ++e)
    {
        cursors[e].envelope = followers[2 + e];
        engines[e]->keep(cursors[e]);
    }
}

template <int driveStage, int numEngines>
void GranularEngine::processPieces(GranularEngine* const* engines, float* const* samples, const GrainControls& c,
                                   int first, int numSamples, float spread, bool freeze) noexcept
{
    runPieces<driveStage, numEngines>(engines, samples, c, first, numSamples, spread, freeze);
}

template <int driveStage, int numEngines>
MOTTLEWEFT_WIDE_TARGET void GranularEngine::processPiecesWide(GranularEngine* const* engines, float* const* samples,
                                                              const GrainControls& c, int first, int numSamples,
                                                              float spread, bool freeze) noexcept
{
    runPieces<driveStage, numEngines>(engines, samples, c, first, numSamples, spread, freeze);
}

template <int driveStage>
[[gnu::noinline]] void GranularEngine::processSampleOfPair(GranularEngine* const* engines, Cursor* cursors,
                                                           float* const* samples, int i, const GrainControls& c,
                                                           float spread, bool freeze, bool followEach) noexcept
{
    for (int e = 0; e < 2; ++e)
        engines[e]->beginSample(cursors[e], samples[e][i], c, spread, freeze, followEach);
    float sums[2];
    sumGrainLanesOfPairAvx512<driveStage>(*engines[0], *engines[1], sums);
    for (int e = 0; e < 2; ++e)
        samples[e][i] = engines[e]->finishSample(cursors[e], samples[e][i], sums[e]);
}

template <int driveStage, bool steady, int numEngines, bool pairLanes>
forcedinline int GranularEngine::processRun(GranularEngine* const* engines, float* const* samples,
                                            const GrainControls* controls, int first, int numSamples,
                                            float spread, bool freeze) noexcept
{
    // What moves every sample is kept in plain locals, which the compiler holds in registers.
    Cursor cursors[static_cast<size_t>(numEngines)];
    for (int e = 0; e < numEngines; ++e)
    {
        if (steady)
            engines[e]->follow(controls[0]);
        cursors[e] = engines[e]->cursor();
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
        if constexpr (pairLanes)
        {
            if (sumsLanesAsPair(*engines[0], *engines[1]))
            {
                processSampleOfPair<driveStage>(engines, cursors, samples, i, c, spread, freeze, !steady);
                continue;
            }
        }
        for (int e = 0; e < numEngines; ++e)
            samples[e][i] =
                engines[e]->processSample<driveStage>(cursors[e], samples[e][i], c, spread, freeze, !steady);
    }

    for (int e = 0; e < numEngines; ++e)
        engines[e]->keep(cursors[e]);
    return i;
}

template <int driveStage, int numEngines>
int GranularEngine::processStage(GranularEngine* const* engines, float* const* samples,
                                 const GrainControls* controls, int first, int numSamples, float spread,
                                 bool freeze, bool steady) noexcept
{
    return steady ? processRun<driveStage, true, numEngines, false>(engines, samples, controls, first, numSamples,
                                                                    spread, freeze)
                  : processRun<driveStage, false, numEngines, false>(engines, samples, controls, first, numSamples,
                                                                     spread, freeze);
}

template <int driveStage, int numEngines>
MOTTLEWEFT_WIDE_TARGET int GranularEngine::processStageWide(GranularEngine* const* engines, float* const* samples,
                                                            const GrainControls* controls, int first,
                                                            int numSamples, float spread, bool freeze,
                                                            bool steady) noexcept
{
    // With AVX-512 the two engines' many grains are summed together, so that the work of both
    // overlaps; a run that starts with few grains keeps the loop without that choice.
    if constexpr (numEngines == 2)
        if (engines[0]->laneVersion == LaneVersion::avx512 && sumsLanesAsPair(*engines[0], *engines[1]))
            return steady ? processRun<driveStage, true, numEngines, true>(engines, samples, controls, first,
                                                                           numSamples, spread, freeze)
                          : processRun<driveStage, false, numEngines, true>(engines, samples, controls, first,
                                                                            numSamples, spread, freeze);
    return steady ? processRun<driveStage, true, numEngines, false>(engines, samples, controls, first, numSamples,
                                                                    spread, freeze)
                  : processRun<driveStage, false, numEngines, false>(engines, samples, controls, first, numSamples,
                                                                     spread, freeze);
}

template <int driveStage, int numEngines>
forcedinline int GranularEngine::processStageOf(bool wide, GranularEngine* const* engines, float* const* samples,
                                                const GrainControls* controls, int first, int numSamples,
                                                float spread, bool freeze, bool steady) noexcept
{
    if (steady && numSamples - first >= minPieceSamples)
    {
        if (wide)
            processPiecesWide<driveStage, numEngines>(engines, samples, controls[0], first, numSamples, spread,
                                                      freeze);
        else
            processPieces<driveStage, numEngines>(engines, samples, controls[0], first, numSamples, spread, freeze);
        return numSamples;
    }
    return wide ? processStageWide<driveStage, numEngines>(engines, samples, controls, first, numSamples, spread,
                                                           freeze, steady)
                : processStage<driveStage, numEngines>(engines, samples, controls, first, numSamples, spread, freeze,
                                                       steady);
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

    const bool wide = engines[0]->laneVersion != LaneVersion::baseline;
    switch (driveStageOf(drive))
    {
        case 0: return processStageOf<0, numEngines>(wide, engines, samples, controls, first, numSamples, spread,
                                                     freeze, steady);
        case 1: return processStageOf<1, numEngines>(wide, engines, samples, controls, first, numSamples, spread,
                                                     freeze, steady);
        default: return processStageOf<2, numEngines>(wide, engines, samples, controls, first, numSamples, spread,
                                                      freeze, steady);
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
