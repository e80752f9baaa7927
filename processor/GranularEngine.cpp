#include "processor/GranularEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "processor/GrainMath.h"
#include "processor/SignalMath.h"

namespace
{

constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Drive below this leaves the grains clean; above the second threshold the saturated grains are
// also folded.
constexpr float cleanDriveLimit = 0.01f;
constexpr float foldDriveLimit = 0.5f;

// From this many active grains on they are summed in lanes, shaped in groups: eight floats fill
// an AVX register, and two SSE registers.
constexpr int minLaneGrains = 4;
constexpr int laneGroupSize = 8;

// One grain's sample: Catmull-Rom through the four neighbours ym1..y2 at fraction t, windowed by w,
// then (drive stage 1 and 2) saturated after the drive gain and (stage 2) folded. Always inlined,
// so that a loop over lanes of grains runs on several at once.
template <int driveStage>
forcedinline float shapedGrainSample(float ym1, float y0, float y1, float y2, float t, float w,
                                     float driveGain, float foldAmount) noexcept
{
    const float y = y0
                    + 0.5f * t
                          * ((y1 - ym1)
                             + t * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2)
                                    + t * (3.0f * (y0 - y1) + y2 - ym1)));
    float x = y * w;
    if constexpr (driveStage >= 1)
        x = grainmath::saturate(x * driveGain);
    if constexpr (driveStage == 2)
        x = grainmath::fold(x, foldAmount);
    return x;
}

} // namespace

GranularEngine::GranularEngine()
    : rng(std::random_device {}())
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
    for (auto& grain : grains)
        grain.active = false;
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
    run.activeCount = 0;
    grains.fill(Grain {});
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

GranularEngine::GrainStart GranularEngine::startGrain(const GrainControls& controls, float spread,
                                                     float lengthSamples, int writeIndex, float activeSmoothed,
                                                     int activeCount) noexcept
{
    const float scatter = controls.scatter;

    // The interval draws are made even when no slot is free, so the random sequence does not
    // depend on how busy the engine is.
    const float r1 = nextUniform();
    const float r2 = nextUniform();
    GrainStart result;
    result.intervalJitter =
        std::max(0.05f, ((2.0f * r2 - 1.0f) * scatter) * 0.9f + 1.0f) * ((2.0f * r1 - 1.0f) * 0.1f + 1.0f);
    result.started = false;

    const auto slot = std::find_if(grains.begin(), grains.end(), [](const Grain& g) { return !g.active; });
    if (slot == grains.end())
        return result;

    Grain& grain = *slot;
    const float r3 = nextUniform();
    grain.ratio = std::exp2((controls.pitch + spread * (2.0f * r3 - 1.0f)) / 12.0f);
    grain.lengthSamples = lengthSamples;
    grain.phase = 0.0f;
    grain.phaseInc = 1.0f / lengthSamples;
    grainAges[static_cast<size_t>(slot - grains.begin())] = 0;
    if (grain.phaseInc != windowTableIncrement)
    {
        windowTableIncrement = grain.phaseInc;
        windowTableSize = 0;
    }

    const float r4 = nextUniform();
    grain.reverse = controls.revProbPct * 0.01f > r4;

    // Keeps the sum of overlapping grains at a steady level; 1.633 / sqrt(act) meets act * 0.633 + 1
    // at one grain.
    const float act = std::max(activeSmoothed, 0.0f);
    float gain = act >= 1.0f ? 1.633f / std::sqrt(act) : act * 0.633f + 1.0f;
    const float r5 = nextUniform();
    if (r5 < std::min(scatter * 3.0f, 1.0f) * 0.35f)
        gain = -gain;
    grain.gain = gain;

    const float r6 = nextUniform();
    const float startPos = static_cast<float>(writeIndex) - lengthSamples - r6 * (lengthSamples * scatter);
    int start = static_cast<int>(startPos) % captureLength;
    if (start < 0)
        start += captureLength;
    if (grain.reverse)
        start = (start + static_cast<int>(lengthSamples)) % captureLength;

    grain.readPos = static_cast<float>(start);
    grain.active = true;

    // The slot goes into the ascending list at its place.
    const auto index = static_cast<std::uint8_t>(slot - grains.begin());
    int place = activeCount;
    while (place > 0 && activeSlots[static_cast<size_t>(place - 1)] > index)
    {
        activeSlots[static_cast<size_t>(place)] = activeSlots[static_cast<size_t>(place - 1)];
        --place;
    }
    activeSlots[static_cast<size_t>(place)] = index;
    result.started = true;
    return result;
}

forcedinline bool GranularEngine::lookUpWindow(size_t slot, float& window, int& age) noexcept
{
    // Every grain of one length steps through the same phases (float sums of one increment from 0),
    // so the weights that one grain computed serve every later grain of that length.
    const Grain& grain = grains[slot];
    age = grainAges[slot];
    grainAges[slot] = age + 1;
    if (grain.phaseInc == windowTableIncrement && age < windowTableSize)
    {
        window = windowTable[static_cast<size_t>(age)];
        return true;
    }
    return false;
}

forcedinline float GranularEngine::hannWindow(float phase, float phaseInc, int age) noexcept
{
    const float window = (1.0f - std::cos(twoPi * phase)) * 0.5f;
    if (phaseInc == windowTableIncrement && age == windowTableSize && age < static_cast<int>(windowTable.size()))
        windowTable[static_cast<size_t>(windowTableSize++)] = window;
    return window;
}

float GranularEngine::computeWindow(float phase, float phaseInc, int age) noexcept
{
    return hannWindow(phase, phaseInc, age);
}

forcedinline GranularEngine::GrainRead GranularEngine::readAndAdvance(size_t slot) noexcept
{
    Grain& grain = grains[slot];
    // The buffer keeps one sample before and two after the circle, so the four neighbours are
    // adjacent without wrapping.
    const auto point = readPointOf(grain.readPos);
    const float* neighbours = captureBuffer.data() + point.index;
    GrainRead read;
    read.before = neighbours[0];
    read.at = neighbours[1];
    read.after = neighbours[2];
    read.afterNext = neighbours[3];
    read.fraction = point.fraction;
    read.gain = grain.gain;

    grain.readPos += grain.reverse ? -grain.ratio : grain.ratio;
    grain.phase += grain.phaseInc;
    read.ended = grain.phase >= 1.0f;
    if (read.ended)
        grain.active = false;
    return read;
}

template <int driveStage>
forcedinline GranularEngine::GrainSum GranularEngine::sumGrains(int count, DriveShape shape) noexcept
{
    // A few grains are summed one by one, more in lanes.
    if (count >= minLaneGrains)
        return sumGrainLanes<driveStage>(count, shape);

    float sum = 0.0f;
    int kept = 0;
    for (int k = 0; k < count; ++k)
    {
        const auto slot = activeSlots[static_cast<size_t>(k)];
        float window;
        int age;
        if (!lookUpWindow(slot, window, age))
            window = computeWindow(grains[slot].phase, grains[slot].phaseInc, age);
        const auto read = readAndAdvance(slot);
        sum += shapedGrainSample<driveStage>(read.before, read.at, read.after, read.afterNext, read.fraction,
                                             window, shape.gain, shape.foldAmount)
               * read.gain;
        activeSlots[static_cast<size_t>(kept)] = slot;
        kept += read.ended ? 0 : 1;
    }
    return { sum, kept };
}

template <int driveStage>
MOTTLEWEFT_WIDE_VECTOR_CLONES GranularEngine::GrainSum GranularEngine::sumGrainLanes(int count,
                                                                                    DriveShape shape) noexcept
{
    // The grains are gathered into lanes, in slot order, that run through the interpolation, the
    // saturation and the fold four at once. Driven grains fill their last group with silent lanes
    // (shaping one lane alone costs as much as four); clean ones shape what is left over one by one.
    constexpr int groupSize = laneGroupSize;
    constexpr int laneCount = numSlots + groupSize - 1;
    const int active = count;
    float before[laneCount];
    float at[laneCount];
    float after[laneCount];
    float afterNext[laneCount];
    float fraction[laneCount];
    float window[laneCount];
    float gains[numSlots];

    // Weights the table does not hold are computed after the gathering, in lane order, away from
    // the lanes' registers.
    struct PendingWindow
    {
        int lane;
        float phase;
        float phaseInc;
        int age;
    };
    PendingWindow pending[numSlots];
    int pendingCount = 0;

    int kept = 0;
    for (int lane = 0; lane < active; ++lane)
    {
        const auto slot = activeSlots[static_cast<size_t>(lane)];
        int age;
        if (!lookUpWindow(slot, window[lane], age))
            pending[pendingCount++] = { lane, grains[slot].phase, grains[slot].phaseInc, age };
        const auto read = readAndAdvance(slot);
        before[lane] = read.before;
        at[lane] = read.at;
        after[lane] = read.after;
        afterNext[lane] = read.afterNext;
        fraction[lane] = read.fraction;
        gains[lane] = read.gain;
        activeSlots[static_cast<size_t>(kept)] = slot;
        kept += read.ended ? 0 : 1;
    }
    for (int k = 0; k < pendingCount; ++k)
        window[pending[k].lane] = hannWindow(pending[k].phase, pending[k].phaseInc, pending[k].age);

    int grouped = active / groupSize * groupSize;
    if constexpr (driveStage >= 1)
    {
        const auto silence = [active](float* lanes) noexcept {
            for (int lane = 0; lane < groupSize - 1; ++lane)
                lanes[active + lane] = 0.0f;
        };
        silence(before);
        silence(at);
        silence(after);
        silence(afterNext);
        silence(fraction);
        silence(window);
        grouped = (active + groupSize - 1) / groupSize * groupSize;
    }

    float values[laneCount];
    const auto shapeLane = [&](int lane) noexcept {
        return shapedGrainSample<driveStage>(before[lane], at[lane], after[lane], afterNext[lane],
                                             fraction[lane], window[lane], shape.gain, shape.foldAmount);
    };
    for (int group = 0; group < grouped; group += groupSize)
        for (int lane = group; lane < group + groupSize; ++lane)
            values[lane] = shapeLane(lane);
    for (int lane = grouped; lane < active; ++lane)
        values[lane] = shapeLane(lane);

    float sum = 0.0f;
    for (int i = 0; i < active; ++i)
        sum += values[i] * gains[i];
    return { sum, kept };
}

float GranularEngine::process(float input, float sizeMs, float scatter, float pitch, float spread,
                              float drive, float mix, float density, float revProbPct, bool freeze) noexcept
{
    const GrainControls controls { sizeMs, scatter, pitch, drive, mix, density, revProbPct };
    float sample = input;
    process(&sample, controls, 1, spread, freeze);
    return sample;
}

namespace
{

// Which shaping a drive value gets: 0 clean, 1 saturated, 2 saturated and folded.
int driveStageOf(float drive) noexcept
{
    if (!(drive > cleanDriveLimit))
        return 0;
    return drive > foldDriveLimit ? 2 : 1;
}

} // namespace

template <int driveStage, bool steady>
forcedinline int GranularEngine::processRun(RunState& state, float* samples, const GrainControls* controls,
                                            int first, int numSamples, float spread, bool freeze) noexcept
{
    const auto fs = static_cast<float>(sampleRate);
    float* const capture = captureBuffer.data();
    const float smoothingCoeff = activeCoeff;
    const float rise = envRise;
    const float fall = envFall;

    // What moves every sample is kept in plain locals, which the compiler holds in registers.
    int write = state.writeIndex;
    float sinceGrain = state.samplesSinceGrain;
    float smoothedActive = state.activeSmoothed;
    float envelope = state.envelope;
    int count = state.activeCount;

    // The cached values follow the controls: once for a steady run, else on every sample.
    const auto follow = [&state, fs](const GrainControls& c) noexcept {
        if (c.sizeMs != state.lastSizeMs)
        {
            state.lastSizeMs = c.sizeMs;
            state.grainLength = std::max(16.0f, c.sizeMs / 1000.0f * fs);
        }
        if (c.density != state.lastDensity)
        {
            state.lastDensity = c.density;
            state.densityInterval = fs / std::max(0.1f, c.density);
        }
        if (c.mix != state.lastMix)
        {
            state.lastMix = c.mix;
            state.mixGains = EqualPowerGains::forMix(c.mix);
        }
    };
    const auto thresholdOf = [&state]() noexcept {
        return std::max(std::max(8.0f, state.grainLength * 0.0625f), state.densityInterval * state.intervalJitter);
    };
    if (steady)
        follow(controls[0]);
    float threshold = thresholdOf();

    int i = first;
    for (; i < numSamples; ++i)
    {
        const GrainControls& c = steady ? controls[0] : controls[i];
        if (!steady && c.drive != state.lastDrive)
        {
            if (driveStageOf(c.drive) != driveStage)
                break;
            state.lastDrive = c.drive;
            state.driveShape = DriveShape::forDrive(c.drive);
        }

        const float input = samples[i];
        if (!freeze)
        {
            capture[write + 1] = input;
            if (write < 2)
                capture[captureLength + 1 + write] = input;
            else if (write == captureLength - 1)
                capture[0] = input;
            if (++write == captureLength)
                write = 0;
        }

        if (!steady)
        {
            follow(c);
            threshold = thresholdOf();
        }

        sinceGrain += 1.0f;
        if (sinceGrain >= threshold)
        {
            sinceGrain = 0.0f;
            const auto started = startGrain(c, spread, state.grainLength, write, smoothedActive, count);
            state.intervalJitter = started.intervalJitter;
            count += started.started ? 1 : 0;
            threshold = thresholdOf();
        }

        smoothedActive += (static_cast<float>(count) - smoothedActive) * smoothingCoeff;

        // Without an active grain the sum is 0, as it would be after adding nothing.
        float sum = 0.0f;
        if (count > 0)
        {
            const auto grainSum = sumGrains<driveStage>(count, state.driveShape);
            sum = grainSum.sum;
            count = grainSum.remaining;
        }

        mottleweft::followPeak(envelope, std::abs(sum), rise, fall);
        samples[i] = mottleweft::duckedEqualPowerMix(sum, input, state.mixGains, envelope);
    }

    state.writeIndex = write;
    state.samplesSinceGrain = sinceGrain;
    state.activeSmoothed = smoothedActive;
    state.envelope = envelope;
    state.activeCount = count;
    return i;
}

namespace
{

// Whether every sample of a run has the same controls, bit for bit: the run then equals itself
// moved on by one.
bool holdStill(const GrainControls* controls, int numSamples) noexcept
{
    static_assert(sizeof(GrainControls) == 7 * sizeof(float), "compared as bytes: no padding");
    return numSamples <= 1
           || std::memcmp(controls, controls + 1, static_cast<size_t>(numSamples - 1) * sizeof(GrainControls)) == 0;
}

} // namespace

template <int driveStage>
int GranularEngine::processStage(float* samples, const GrainControls* controls, int first, int numSamples,
                                 float spread, bool freeze, bool steady) noexcept
{
    return steady ? processRun<driveStage, true>(run, samples, controls, first, numSamples, spread, freeze)
                  : processRun<driveStage, false>(run, samples, controls, first, numSamples, spread, freeze);
}

void GranularEngine::process(float* samples, const GrainControls* controls, int numSamples, float spread,
                             bool freeze) noexcept
{
    // Controls that hold still over the block are followed once rather than on every sample.
    if (holdStill(controls, numSamples))
    {
        if (numSamples > 0)
            process(samples, controls[0], numSamples, spread, freeze);
        return;
    }

    // A run ends where the drive crosses into another stage; the next run takes over from there.
    int i = 0;
    while (i < numSamples)
        i = processFrom(samples, controls, i, numSamples, spread, freeze, false);
}

void GranularEngine::process(float* samples, const GrainControls& controls, int numSamples, float spread,
                             bool freeze) noexcept
{
    processFrom(samples, &controls, 0, numSamples, spread, freeze, true);
}

int GranularEngine::processFrom(float* samples, const GrainControls* controls, int first, int numSamples,
                                float spread, bool freeze, bool steady) noexcept
{
    jassert(static_cast<int>(captureBuffer.size()) == captureLength + guardSamples);

    const float drive = controls[steady ? 0 : first].drive;
    if (drive != run.lastDrive)
    {
        run.lastDrive = drive;
        run.driveShape = DriveShape::forDrive(drive);
    }
    switch (driveStageOf(drive))
    {
        case 0: return processStage<0>(samples, controls, first, numSamples, spread, freeze, steady);
        case 1: return processStage<1>(samples, controls, first, numSamples, spread, freeze, steady);
        default: return processStage<2>(samples, controls, first, numSamples, spread, freeze, steady);
    }
}
