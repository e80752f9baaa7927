#include "processor/GranularEngine.h"

#include <algorithm>
#include <cmath>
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

// Grains shaped together by sumGrainLanes: four floats fill a vector register of most processors.
constexpr int laneGroupSize = 4;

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
    writeIndex = 0;
    samplesSinceGrain = 0.0f;
    intervalJitter = 1.0f;
    for (auto& grain : grains)
        grain.active = false;
    activeCount = 0;
    activeSmoothed = 0.0f;
    envelope = 0.0f;

    const auto fs = static_cast<float>(sampleRate);
    envRise = mottleweft::onePoleCoefficient(0.01f, fs);
    envFall = mottleweft::onePoleCoefficient(0.2f, fs);
    activeCoeff = mottleweft::onePoleCoefficient(0.075f, fs);
    lastSizeMs = -1.0f;
    lastDensity = -1.0f;
}

void GranularEngine::panic() noexcept
{
    std::fill(captureBuffer.begin(), captureBuffer.end(), 0.0f);
    writeIndex = 0;
    samplesSinceGrain = 0.0f;
    intervalJitter = 1.0f;
    activeSmoothed = 0.0f;
    envelope = 0.0f;
    grains.fill(Grain {});
    activeCount = 0;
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

void GranularEngine::startGrain(float lengthSamples, float scatter, float pitch, float spread,
                                float revProbPct) noexcept
{
    // The interval draws are made even when no slot is free, so the random sequence does not
    // depend on how busy the engine is.
    const float r1 = nextUniform();
    const float r2 = nextUniform();
    intervalJitter =
        std::max(0.05f, ((2.0f * r2 - 1.0f) * scatter) * 0.9f + 1.0f) * ((2.0f * r1 - 1.0f) * 0.1f + 1.0f);

    const auto slot = std::find_if(grains.begin(), grains.end(), [](const Grain& g) { return !g.active; });
    if (slot == grains.end())
        return;

    Grain& grain = *slot;
    const float r3 = nextUniform();
    grain.ratio = std::exp2((pitch + spread * (2.0f * r3 - 1.0f)) / 12.0f);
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
    grain.reverse = revProbPct * 0.01f > r4;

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
    ++activeCount;
}

forcedinline float GranularEngine::windowOf(size_t slot) noexcept
{
    // Every grain of one length steps through the same phases (float sums of one increment from 0),
    // so the weights that one grain computed serve every later grain of that length.
    const Grain& grain = grains[slot];
    const int age = grainAges[slot];
    grainAges[slot] = age + 1;
    const bool tabled = grain.phaseInc == windowTableIncrement;
    if (tabled && age < windowTableSize)
        return windowTable[static_cast<size_t>(age)];

    const float window = (1.0f - std::cos(twoPi * grain.phase)) * 0.5f;
    if (tabled && age == windowTableSize && age < static_cast<int>(windowTable.size()))
        windowTable[static_cast<size_t>(windowTableSize++)] = window;
    return window;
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
    read.window = windowOf(slot);
    read.gain = grain.gain;

    grain.readPos += grain.reverse ? -grain.ratio : grain.ratio;
    grain.phase += grain.phaseInc;
    if (grain.phase >= 1.0f)
    {
        grain.active = false;
        --activeCount;
    }
    return read;
}

template <int driveStage>
float GranularEngine::sumGrains(const DriveShape& shape) noexcept
{
    // Slots are visited in index order until every active grain has been met. A few grains are
    // summed one by one, more in lanes.
    const int active = activeCount;
    if (active < laneGroupSize)
    {
        float sum = 0.0f;
        int met = 0;
        for (auto grain = grains.begin(); met < active; ++grain)
        {
            if (!grain->active)
                continue;
            ++met;
            const auto read = readAndAdvance(static_cast<size_t>(grain - grains.begin()));
            sum += shapedGrainSample<driveStage>(read.before, read.at, read.after, read.afterNext,
                                                 read.fraction, read.window, shape.gain, shape.foldAmount)
                   * read.gain;
        }
        return sum;
    }

    return sumGrainLanes<driveStage>(shape);
}

template <int driveStage>
float GranularEngine::sumGrainLanes(const DriveShape& shape) noexcept
{
    // The grains are gathered into lanes, in slot order, that run through the interpolation, the
    // saturation and the fold four at once. Driven grains fill their last group with silent lanes
    // (shaping one lane alone costs as much as four); clean ones shape what is left over one by one.
    constexpr int groupSize = laneGroupSize;
    constexpr int laneCount = numSlots + groupSize - 1;
    const int active = activeCount;
    float before[laneCount];
    float at[laneCount];
    float after[laneCount];
    float afterNext[laneCount];
    float fraction[laneCount];
    float window[laneCount];
    float gains[numSlots];
    int count = 0;
    for (auto grain = grains.begin(); count < active; ++grain)
    {
        if (!grain->active)
            continue;
        const auto read = readAndAdvance(static_cast<size_t>(grain - grains.begin()));
        before[count] = read.before;
        at[count] = read.at;
        after[count] = read.after;
        afterNext[count] = read.afterNext;
        fraction[count] = read.fraction;
        window[count] = read.window;
        gains[count] = read.gain;
        ++count;
    }

    int grouped = count / groupSize * groupSize;
    if constexpr (driveStage >= 1)
    {
        // Three lanes written one by one: a loop here would become calls to memset.
        static_assert(groupSize == 4);
        const auto silence = [count](float* lanes) noexcept {
            lanes[count] = 0.0f;
            lanes[count + 1] = 0.0f;
            lanes[count + 2] = 0.0f;
        };
        silence(before);
        silence(at);
        silence(after);
        silence(afterNext);
        silence(fraction);
        silence(window);
        grouped = (count + groupSize - 1) / groupSize * groupSize;
    }

    float values[laneCount];
    const auto shapeLane = [&](int lane) noexcept {
        return shapedGrainSample<driveStage>(before[lane], at[lane], after[lane], afterNext[lane],
                                             fraction[lane], window[lane], shape.gain, shape.foldAmount);
    };
    for (int group = 0; group < grouped; group += groupSize)
        for (int lane = group; lane < group + groupSize; ++lane)
            values[lane] = shapeLane(lane);
    for (int lane = grouped; lane < count; ++lane)
        values[lane] = shapeLane(lane);

    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += values[i] * gains[i];
    return sum;
}

forcedinline float GranularEngine::processSample(float input, float sizeMs, float scatter, float pitch,
                                                 float spread, float drive, float mix, float density,
                                                 float revProbPct, bool freeze) noexcept
{
    jassert(static_cast<int>(captureBuffer.size()) == captureLength + guardSamples);
    const auto fs = static_cast<float>(sampleRate);

    if (!freeze)
    {
        float* samples = captureBuffer.data();
        samples[writeIndex + 1] = input;
        if (writeIndex < 2)
            samples[captureLength + 1 + writeIndex] = input;
        else if (writeIndex == captureLength - 1)
            samples[0] = input;
        if (++writeIndex == captureLength)
            writeIndex = 0;
    }

    if (sizeMs != lastSizeMs)
    {
        lastSizeMs = sizeMs;
        grainLength = std::max(16.0f, sizeMs / 1000.0f * fs);
    }
    if (density != lastDensity)
    {
        lastDensity = density;
        densityInterval = fs / std::max(0.1f, density);
    }
    const float threshold = std::max(std::max(8.0f, grainLength * 0.0625f), densityInterval * intervalJitter);

    samplesSinceGrain += 1.0f;
    if (samplesSinceGrain >= threshold)
    {
        samplesSinceGrain = 0.0f;
        startGrain(grainLength, scatter, pitch, spread, revProbPct);
    }

    activeSmoothed += (static_cast<float>(activeCount) - activeSmoothed) * activeCoeff;

    if (drive != lastDrive)
    {
        lastDrive = drive;
        driveShape = DriveShape::forDrive(drive);
    }

    // Without an active grain the sum is 0, as it would be after adding nothing.
    float sum = 0.0f;
    if (activeCount > 0)
    {
        if (!(drive > cleanDriveLimit))
            sum = sumGrains<0>(driveShape);
        else if (!(drive > foldDriveLimit))
            sum = sumGrains<1>(driveShape);
        else
            sum = sumGrains<2>(driveShape);
    }

    mottleweft::followPeak(envelope, std::abs(sum), envRise, envFall);

    if (mix != lastMix)
    {
        lastMix = mix;
        mixGains = EqualPowerGains::forMix(mix);
    }
    return mottleweft::duckedEqualPowerMix(sum, input, mixGains, envelope);
}

float GranularEngine::process(float input, float sizeMs, float scatter, float pitch, float spread,
                              float drive, float mix, float density, float revProbPct, bool freeze) noexcept
{
    return processSample(input, sizeMs, scatter, pitch, spread, drive, mix, density, revProbPct, freeze);
}

void GranularEngine::process(float* samples, const GrainControls* controls, int numSamples, float spread,
                             bool freeze) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto& c = controls[i];
        samples[i] = processSample(samples[i], c.sizeMs, c.scatter, c.pitch, spread, c.drive, c.mix,
                                   c.density, c.revProbPct, freeze);
    }
}
