#include "processor/GranularEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "processor/SignalMath.h"

namespace
{

constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Drive below this leaves the grains clean; above the second threshold the saturated grains are
// also folded.
constexpr float cleanDriveLimit = 0.01f;
constexpr float foldDriveLimit = 0.5f;

// From this magnitude on, std::tanh returns exactly +-1 (it does already from about 9.011).
constexpr float tanhSaturation = 10.0f;

// tanh through one double-precision exponential, for |x| below the saturation point: within two
// float ulps of std::tanh (the engine's tests hold it to that) at a fraction of the cost of the float
// function, whose exponential is slow.
inline float saturate(float x) noexcept
{
    const double e = std::exp(2.0 * std::abs(static_cast<double>(x)));
    return std::copysign(static_cast<float>(1.0 - 2.0 / (e + 1.0)), x);
}

// The wave fold that colours saturated grains once drive passes one half.
inline float fold(float x, float foldAmount) noexcept
{
    return x - 0.15f * std::sin(x * twoPi * foldAmount * 4.0f);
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
    writeIndex = 0;
    samplesSinceGrain = 0.0f;
    intervalJitter = 1.0f;
    for (auto& grain : grains)
        grain.active = false;
    activeSmoothed = 0.0f;
    envelope = 0.0f;

    const auto fs = static_cast<float>(sampleRate);
    envRise = mottleweft::onePoleCoefficient(0.01f, fs);
    envFall = mottleweft::onePoleCoefficient(0.2f, fs);
    activeCoeff = mottleweft::onePoleCoefficient(0.075f, fs);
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
}

GranularEngine::DriveShape GranularEngine::DriveShape::forDrive(float drive) noexcept
{
    DriveShape shape;
    shape.gain = (std::exp(5.0f * drive) - 1.0f) * 8.0f + 1.0f;
    shape.foldAmount = drive - 0.5f;
    shape.atPlusOne = drive > foldDriveLimit ? fold(1.0f, shape.foldAmount) : 1.0f;
    shape.atMinusOne = drive > foldDriveLimit ? fold(-1.0f, shape.foldAmount) : -1.0f;
    return shape;
}

float GranularEngine::uniformFromBits(std::uint32_t bits) noexcept
{
    // Above 2^32 - 129 the float conversion rounds up to 2^32; the largest float below 1 stands in.
    constexpr float belowOne = 1.0f - std::numeric_limits<float>::epsilon() * 0.5f;
    const float value = static_cast<float>(bits) * 0x1p-32f;
    return value < 1.0f ? value : belowOne;
}

float GranularEngine::readCapture(float readPos) const noexcept
{
    // The buffer keeps one sample before and two after the circle, so the four neighbours are
    // adjacent without wrapping.
    const auto point = readPointOf(readPos);
    const float* neighbours = captureBuffer.data() + point.index;
    const float ym1 = neighbours[0];
    const float y0 = neighbours[1];
    const float y1 = neighbours[2];
    const float y2 = neighbours[3];
    const float t = point.fraction;

    // Catmull-Rom through the four neighbours.
    return y0
           + 0.5f * t
                 * ((y1 - ym1)
                    + t * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) + t * (3.0f * (y0 - y1) + y2 - ym1)));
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
}

template <int driveStage>
float GranularEngine::sumGrains(const DriveShape& shape) noexcept
{
    // The work runs in passes over the active grains: the reads and the grain advance, the windows,
    // the saturation and the sum. Few values then stay alive across the maths-library calls, and the
    // saturation needs no unpredictable branch.
    float samples[numSlots];
    float phases[numSlots];
    float gains[numSlots];
    int count = 0;
    for (auto& grain : grains)
    {
        if (!grain.active)
            continue;

        samples[count] = readCapture(grain.readPos);
        phases[count] = grain.phase;
        gains[count] = grain.gain;
        ++count;

        grain.readPos += grain.reverse ? -grain.ratio : grain.ratio;
        grain.phase += grain.phaseInc;
        if (grain.phase >= 1.0f)
            grain.active = false;
    }

    float windowed[numSlots];
    for (int i = 0; i < count; ++i)
        windowed[i] = samples[i] * ((1.0f - std::cos(twoPi * phases[i])) * 0.5f);

    const float* values = windowed;
    float shaped[numSlots];
    if constexpr (driveStage >= 1)
    {
        // A grain sample driven past the saturation point takes the shaped value of +-1, known per
        // drive value; the others are collected and shaped one by one.
        float driven[numSlots];
        int pending[numSlots];
        int pendingCount = 0;
        for (int i = 0; i < count; ++i)
        {
            driven[i] = windowed[i] * shape.gain;
            shaped[i] = driven[i] > 0.0f ? shape.atPlusOne : shape.atMinusOne;
            pending[pendingCount] = i;
            pendingCount += std::abs(driven[i]) < tanhSaturation ? 1 : 0;
        }
        for (int k = 0; k < pendingCount; ++k)
        {
            const int i = pending[k];
            shaped[i] = saturate(driven[i]);
            if constexpr (driveStage == 2)
                shaped[i] = fold(shaped[i], shape.foldAmount);
        }
        values = shaped;
    }

    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += values[i] * gains[i];
    return sum;
}

float GranularEngine::process(float input, float sizeMs, float scatter, float pitch, float spread,
                              float drive, float mix, float density, float revProbPct, bool freeze) noexcept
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

    const float lengthSamples = std::max(16.0f, sizeMs / 1000.0f * fs);
    const float threshold =
        std::max(std::max(8.0f, lengthSamples * 0.0625f), fs / std::max(0.1f, density) * intervalJitter);

    samplesSinceGrain += 1.0f;
    if (samplesSinceGrain >= threshold)
    {
        samplesSinceGrain = 0.0f;
        startGrain(lengthSamples, scatter, pitch, spread, revProbPct);
    }

    const auto active = std::count_if(grains.begin(), grains.end(), [](const Grain& g) { return g.active; });
    activeSmoothed += (static_cast<float>(active) - activeSmoothed) * activeCoeff;

    if (drive != lastDrive)
    {
        lastDrive = drive;
        driveShape = DriveShape::forDrive(drive);
    }

    float sum;
    if (!(drive > cleanDriveLimit))
        sum = sumGrains<0>(driveShape);
    else if (!(drive > foldDriveLimit))
        sum = sumGrains<1>(driveShape);
    else
        sum = sumGrains<2>(driveShape);

    mottleweft::followPeak(envelope, std::abs(sum), envRise, envFall);

    if (mix != lastMix)
    {
        lastMix = mix;
        mixGains = EqualPowerGains::forMix(mix);
    }
    return mottleweft::duckedEqualPowerMix(sum, input, mixGains, envelope);
}
