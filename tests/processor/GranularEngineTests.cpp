#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TestSignals.h"
#include "processor/GranularEngine.h"
#include "processor/PlainGranularEngine.h"

using namespace testsignals;

namespace
{

constexpr double fs = 48000.0;

struct GrainSettings
{
    float sizeMs = 80.0f;
    float scatter = 0.0f;
    float pitch = 0.0f;
    float spread = 0.0f;
    float drive = 0.0f;
    float mix = 1.0f;
    float density = 12.5f;
    float revProbPct = 0.0f;
    bool freeze = false;
};

Signal run(GranularEngine& engine, const Signal& input, const GrainSettings& s)
{
    Signal out(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        out[i] = engine.process(input[i], s.sizeMs, s.scatter, s.pitch, s.spread, s.drive, s.mix, s.density,
                                s.revProbPct, s.freeze);
    return out;
}

// The engines hold a 3.8 MB capture buffer each, so they live on the heap.
std::unique_ptr<GranularEngine> preparedEngine(std::uint32_t seed = 1)
{
    auto engine = std::make_unique<GranularEngine>();
    engine->prepare(fs);
    engine->reseedForTesting(seed);
    return engine;
}

// Captures `captured`, then freezes and plays `length` samples of silence, so that the output is the
// grain sum alone. The first grains of the frozen part, started while capturing, are cut off.
Signal playFrozen(GranularEngine& engine, const Signal& captured, GrainSettings settings, size_t length)
{
    settings.freeze = false;
    run(engine, captured, settings);
    settings.freeze = true;
    const size_t skip = static_cast<size_t>(std::ceil(settings.sizeMs / 1000.0 * fs)) + 1;
    const Signal out = run(engine, Signal(length + skip, 0.0f), settings);
    return Signal(out.begin() + static_cast<std::ptrdiff_t>(skip), out.end());
}

// A stretch of non-zero output: one grain where grains do not overlap. A grain's first sample has
// window weight 0, so adjacent grains stay apart.
struct Run
{
    size_t start = 0;
    size_t length = 0;
    double sum = 0.0;
    double firstHalf = 0.0;
    double secondHalf = 0.0;
};

// The complete runs of a signal (a run cut by either end is left out).
std::vector<Run> nonZeroRuns(const Signal& s)
{
    std::vector<Run> runs;
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] == 0.0f)
        {
            ++i;
            continue;
        }
        Run r;
        r.start = i;
        while (i < s.size() && s[i] != 0.0f)
            ++i;
        r.length = i - r.start;
        for (size_t k = 0; k < r.length; ++k)
        {
            const double v = s[r.start + k];
            r.sum += v;
            // The middle sample of an odd run belongs to neither half.
            if (2 * k + 1 < r.length)
                r.firstHalf += v;
            else if (2 * k + 1 > r.length)
                r.secondHalf += v;
        }
        if (r.start > 0 && i < s.size())
            runs.push_back(r);
    }
    return runs;
}

bool bitsEqual(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(GranularEngine, MixZeroIsIdentity)
{
    const GrainSettings cases[] = {
        { 80.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 12.5f, 0.0f, false },
        { 1.0f, 1.0f, 12.0f, 24.0f, 1.0f, 0.0f, 500.0f, 50.0f, false },
        { 200.0f, 0.5f, -12.0f, 3.0f, 1.0f, 0.0f, 500.0f, 100.0f, false },
        { 10000.0f, 1.0f, 12.0f, 24.0f, 0.7f, 0.0f, 500.0f, 50.0f, false },
    };
    const Signal input = noise(24000, 7, 1.0f);
    for (const auto& settings : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << settings.sizeMs << " drive " << settings.drive);
        auto engine = preparedEngine();
        const Signal out = run(*engine, input, settings);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_TRUE(bitsEqual(out[i], input[i])) << "sample " << i;
    }
}

// After preparation and after a panic the capture buffer holds silence. With unchanged pitch and no
// scatter every grain reads the sample captured one grain length ago, so for one grain length the
// output is exactly the dry part cos(mix * pi / 2) * input; then the grains reach the new audio.
TEST(GranularEngine, OutputIsDryPartUntilGrainsReachCapturedAudio)
{
    const Signal busy = noise(48000, 3, 0.5f);
    const Signal input = noise(6000, 4, 0.5f);
    GrainSettings settings;
    settings.sizeMs = 50.0f; // 2400 samples
    settings.density = 100.0f;

    for (const bool afterPanic : { false, true })
        for (const float mix : { 0.25f, 0.5f, 1.0f })
        {
            SCOPED_TRACE(::testing::Message() << (afterPanic ? "panic" : "prepare") << " mix " << mix);
            auto engine = preparedEngine();
            settings.mix = mix;
            if (afterPanic)
            {
                run(*engine, busy, settings);
                engine->panic();
            }

            const Signal out = run(*engine, input, settings);
            const float dry = std::cos(mix * juce::MathConstants<float>::halfPi);
            for (size_t i = 0; i + 1 < 2400; ++i)
                ASSERT_TRUE(bitsEqual(out[i], input[i] * dry)) << "sample " << i;

            bool wet = false;
            for (size_t i = 2399; i < out.size(); ++i)
                wet = wet || !bitsEqual(out[i], input[i] * dry);
            EXPECT_TRUE(wet) << "the grains never reached the captured audio";
        }
}

TEST(GranularEngine, FreezeKeepsCapturedTone)
{
    GrainSettings settings;
    settings.sizeMs = 100.0f;
    settings.density = 40.0f;

    for (const bool freeze : { true, false })
    {
        SCOPED_TRACE(freeze ? "frozen" : "capturing");
        auto engine = preparedEngine();
        run(*engine, sine(440.0, fs, 48000, 0.5f), settings);
        settings.freeze = freeze;
        const Signal out = run(*engine, sine(1000.0, fs, 48000, 0.5f), settings);
        settings.freeze = false;

        const float* settled = out.data() + 9600;
        const size_t length = out.size() - 9600;
        const double at440 = levelAtFrequency(settled, length, 440.0, fs);
        const double at1000 = levelAtFrequency(settled, length, 1000.0, fs);
        if (freeze)
        {
            EXPECT_GT(at440, 0.1);
            EXPECT_LT(toDecibels(at1000), toDecibels(at440) - 60.0);
        }
        else
        {
            EXPECT_GT(at1000, 0.1);
            EXPECT_LT(at440, at1000 * 0.01);
        }
    }
}

// Grains of a frozen rising ramp rise when read forward and fall when read backward.
TEST(GranularEngine, ReverseProbabilityChoosesDirection)
{
    GrainSettings settings;
    settings.sizeMs = 10.0f;
    settings.density = 50.0f;
    const Signal ramp = testsignals::ramp(24000, 0.5f, 1.0e-5f);

    struct Case
    {
        float probabilityPct;
        double expectedBackward;
        double tolerance;
    };
    for (const Case c : { Case { 0.0f, 0.0, 0.0 }, Case { 100.0f, 1.0, 0.0 }, Case { 50.0f, 0.5, 0.1 } })
    {
        SCOPED_TRACE(::testing::Message() << "probability " << c.probabilityPct);
        auto engine = preparedEngine(11);
        settings.revProbPct = c.probabilityPct;
        const auto runs = nonZeroRuns(playFrozen(*engine, ramp, settings, 4 * 48000));
        ASSERT_GT(runs.size(), 150u);

        size_t backward = 0;
        for (const auto& r : runs)
        {
            ASSERT_NE(r.firstHalf, r.secondHalf);
            backward += r.secondHalf < r.firstHalf ? 1 : 0;
        }
        EXPECT_NEAR(double(backward) / double(runs.size()), c.expectedBackward, c.tolerance);
    }
}

TEST(GranularEngine, PitchShiftsByOctaves)
{
    GrainSettings settings;
    settings.sizeMs = 40.0f;
    settings.density = 50.0f;
    const double inputHz = 500.0;

    for (const auto& [pitch, factor] :
         { std::pair { 12.0f, 2.0 }, std::pair { -12.0f, 0.5 }, std::pair { 0.0f, 1.0 } })
    {
        SCOPED_TRACE(::testing::Message() << "pitch " << pitch);
        auto engine = preparedEngine();
        settings.pitch = pitch;
        const Signal out = run(*engine, sine(inputHz, fs, 48000, 0.5f), settings);
        const float* settled = out.data() + 9600;
        const size_t length = out.size() - 9600;

        // Overlapping grains meet in random phase, so their tone is spread a little around its
        // frequency: the strongest component near each frequency is compared.
        const auto strongestNear = [&](double hz)
        {
            double strongest = 0.0;
            for (double f = hz - 30.0; f <= hz + 30.0; f += 3.0)
                strongest = std::max(strongest, levelAtFrequency(settled, length, f, fs));
            return strongest;
        };
        const double expectedHz = inputHz * factor;
        const double atExpected = strongestNear(expectedHz);
        EXPECT_GT(atExpected, 0.05);
        for (const double other : { inputHz * 0.5, inputHz, inputHz * 2.0 })
        {
            if (other != expectedHz)
            {
                EXPECT_LT(strongestNear(other), atExpected * 0.1) << other << " Hz";
            }
        }
        EXPECT_NEAR(zeroCrossingFrequency(settled, length, fs), expectedHz, expectedHz * 0.05);
    }
}

// On a frozen constant signal each grain is one stretch of output as long as the grain; they start
// at the density's interval (give or take 10 %) unless the size asks for fewer.
TEST(GranularEngine, GrainCountAndLengthFollowDensityAndSize)
{
    struct Case
    {
        float sizeMs;
        float density;
        double lengthSamples; // the grain length len, before rounding up
        double intervalSamples;
    };
    const Case cases[] = {
        { 1.0f, 500.0f, 48.0, 96.0 },    // size 1 ms at the highest density
        { 0.2f, 100.0f, 16.0, 480.0 },   // below 16 samples the length is raised to 16
        { 1.01f, 200.0f, 48.48, 240.0 }, // a length between two samples
        { 10.0f, 50.0f, 480.0, 960.0 },  { 100.0f, 4.0f, 4800.0, 12000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << c.sizeMs << " density " << c.density);
        auto engine = preparedEngine();
        GrainSettings settings;
        settings.sizeMs = c.sizeMs;
        settings.density = c.density;
        const size_t length = 96 * 1000 + static_cast<size_t>(c.intervalSamples) * 100;
        const auto runs = nonZeroRuns(playFrozen(*engine, Signal(12000, 1.0f), settings, length));

        // A grain lasts ceil(len) samples, the first of them silent; float drift may add one.
        const double expectedRun = std::ceil(c.lengthSamples) - 1.0;
        for (const auto& r : runs)
            ASSERT_NEAR(double(r.length), expectedRun, 1.0);

        const double expectedCount = double(length) / (c.intervalSamples + 0.5);
        EXPECT_NEAR(double(runs.size()), expectedCount, expectedCount * 0.05 + 2.0);
    }
}

// At size 100 ms and density 500 the grain interval is len / 16 = 300 samples, not 96. An impulse
// captured before the first grain shows up once in every grain, one grain start apart; all sixteen
// slots are then busy, so a start that falls due before a slot frees is skipped.
TEST(GranularEngine, GrainsStartNoMoreOftenThanASixteenthOfTheirLength)
{
    auto engine = preparedEngine();
    GrainSettings settings;
    settings.sizeMs = 100.0f;
    settings.density = 500.0f;
    run(*engine, impulse(299, 0), settings);
    settings.freeze = true;
    const Signal out = run(*engine, Signal(4800 + 300 * 40, 0.0f), settings);

    std::vector<size_t> spikes;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != 0.0f)
            spikes.push_back(i);
    ASSERT_GT(spikes.size(), 30u);
    EXPECT_EQ(spikes.front(), 4501u); // first start after 300 calls, then 4501 samples into its window

    size_t exact = 0;
    for (size_t k = 1; k < spikes.size(); ++k)
    {
        const size_t gap = spikes[k] - spikes[k - 1];
        ASSERT_TRUE(gap == 300 || gap == 600) << "gap " << gap;
        exact += gap == 300 ? 1 : 0;
    }
    EXPECT_GT(exact, (spikes.size() - 1) * 9 / 10);
}

TEST(GranularEngine, ScatterInvertsUpToAThirdOfGrains)
{
    GrainSettings settings;
    settings.sizeMs = 1.0f;
    settings.density = 40.0f; // the shortest interval, 5 % of 1200 less 10 %, still exceeds a grain

    for (const auto& [scatter, expected] :
         { std::pair { 0.0f, 0.0 }, std::pair { 0.1f, 0.105 }, std::pair { 1.0f, 0.35 } })
    {
        SCOPED_TRACE(::testing::Message() << "scatter " << scatter);
        auto engine = preparedEngine(5);
        settings.scatter = scatter;
        const auto runs = nonZeroRuns(playFrozen(*engine, Signal(4800, 1.0f), settings, 20 * 48000));
        ASSERT_GT(runs.size(), 600u);

        size_t inverted = 0;
        for (const auto& r : runs)
            inverted += r.sum < 0.0 ? 1 : 0;
        const double share = double(inverted) / double(runs.size());
        if (scatter == 0.0f)
            EXPECT_EQ(inverted, 0u);
        else
            EXPECT_NEAR(share, expected, 0.04 + expected * 0.1);
    }
}

TEST(GranularEngine, ExtremeSettingsStayFiniteAndBounded)
{
    struct Case
    {
        float sizeMs;
        float drive;
    };
    const Signal noiseInput = noise(3 * 48000, 9, 10.0f);
    Signal squareWave(3 * 48000);
    for (size_t i = 0; i < squareWave.size(); ++i)
        squareWave[i] = (i / 24) % 2 == 0 ? 10.0f : -10.0f;
    const Signal& square = squareWave;

    for (const Case c :
         { Case { 10000.0f, 1.0f }, Case { 10000.0f, 0.0f }, Case { 200.0f, 1.0f }, Case { 1.0f, 0.0f } })
        for (const Signal* input : { &noiseInput, &square })
            for (const float mix : { 1.0f, 0.5f })
            {
                SCOPED_TRACE(::testing::Message()
                             << "size " << c.sizeMs << " drive " << c.drive << " mix " << mix);
                auto engine = preparedEngine();
                const GrainSettings settings { c.sizeMs, 1.0f,   12.0f, 24.0f, c.drive,
                                               mix,      500.0f, 50.0f, false };
                const Signal out = run(*engine, *input, settings);

                // Sixteen grains of gain at most 1.633; a grain sample is at most 1.15 after the drive
                // and at most 1.25 times the input peak without it (the interpolation overshoots).
                const double grainPeak = c.drive > 0.01f ? 1.15 : 1.25 * 10.0;
                const double bound = 16.0 * 1.633 * grainPeak + 10.0;
                for (size_t i = 0; i < out.size(); ++i)
                {
                    ASSERT_TRUE(std::isfinite(out[i])) << "sample " << i;
                    ASSERT_LE(std::abs(out[i]), bound) << "sample " << i;
                }
            }
}

namespace
{

// The plain form of the engine over a signal, one sample at a time from a seed.
Signal runPlain(std::uint32_t seed, const Signal& input, const std::vector<GrainSettings>& perSample)
{
    auto plain = std::make_unique<PlainGranularEngine>(seed);
    plain->prepare(fs);
    Signal out(input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto& s = perSample[i];
        out[i] = plain->process(input[i], s.sizeMs, s.scatter, s.pitch, s.spread, s.drive, s.mix, s.density,
                                s.revProbPct, s.freeze);
    }
    return out;
}

// The largest difference of two signals, relative to the peak of the first.
double worstRelativeDifference(const Signal& expected, const Signal& actual)
{
    double peak = 0.0;
    double worst = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        peak = std::max(peak, double(std::abs(expected[i])));
        worst = std::max(worst, double(std::abs(actual[i] - expected[i])));
    }
    return peak > 0.0 ? worst / peak : worst;
}

} // namespace

// The engine computes its coefficients once, skips reads' fmod inside and near the buffer, keeps
// guard samples instead of wrapping neighbours, follows controls that hold still once per block,
// shapes many grains in lanes with a window, tanh and sine of its own, sums them pairwise, and runs
// the two engines of a band in one pass. Beside the plain form from the same seeds, run in blocks
// of every length the band path uses, alone and as a pair, in every version of the lanes that the
// processor can run, its output stays within a millionth of the plain form's peak level (-120 dB),
// sample by sample, and every version gives the same output.
TEST(GranularEngine, MatchesPlainForm)
{
    struct Case
    {
        const char* name;
        GrainSettings settings;
        bool modulate; // size, density, drive and mix move every sample, as under an LFO
        size_t length = 48000;
        size_t freezeTurn = 0; // when not 0, the steady controls freeze and thaw every this many samples
    };
    const Case cases[] = {
        { "clean dense", { 200.0f, 0.3f, 0.0f, 2.0f, 0.0f, 1.0f, 500.0f, 20.0f, false }, false },
        { "clean pitched", { 60.0f, 1.0f, 7.0f, 24.0f, 0.0f, 0.5f, 80.0f, 50.0f, false }, false },
        { "clean long", { 500.0f, 0.2f, 0.0f, 0.0f, 0.0f, 1.0f, 100.0f, 30.0f, false }, false },
        // Long grains at up to eight times the speed, which read on across the end of the buffer.
        { "fast long", { 4000.0f, 1.0f, 12.0f, 24.0f, 0.5f, 1.0f, 500.0f, 50.0f, false }, false, 4 * 48000 },
        // Between one and a few grains at a time, summed one by one.
        { "clean sparse", { 80.0f, 0.5f, 0.0f, 3.0f, 0.0f, 0.7f, 30.0f, 40.0f, false }, false },
        { "driven sparse", { 80.0f, 0.5f, 0.0f, 3.0f, 0.8f, 0.7f, 30.0f, 40.0f, false }, false },
        { "frozen in turns", { 50.0f, 0.3f, 3.0f, 5.0f, 0.6f, 0.8f, 20.0f, 30.0f, false }, false, 48000, 7000 },
        { "driven", { 200.0f, 0.3f, 0.0f, 2.0f, 0.3f, 1.0f, 500.0f, 20.0f, false }, false },
        { "folded", { 200.0f, 0.3f, 0.0f, 2.0f, 0.7f, 0.5f, 500.0f, 20.0f, false }, false },
        { "full drive", { 30.0f, 1.0f, -5.0f, 12.0f, 1.0f, 1.0f, 300.0f, 50.0f, false }, false },
        // The drive crosses from clean to saturated to folded and back inside blocks.
        { "modulated", { 100.0f, 0.5f, 0.0f, 4.0f, 0.5f, 0.5f, 200.0f, 30.0f, false }, true },
    };
    // Each length alone, then all of them in turn.
    const std::vector<std::vector<size_t>> blockPatterns = { { 1 }, { 64 }, { 512 }, { 1, 64, 37, 512, 5, 256 } };
    struct Version
    {
        const char* name;
        GranularEngine::LaneVersion version;
    };
    std::vector<Version> versions;
    for (const Version v : { Version { "baseline", GranularEngine::LaneVersion::baseline },
                             Version { "AVX2", GranularEngine::LaneVersion::avx2 },
                             Version { "AVX-512", GranularEngine::LaneVersion::avx512 } })
        if (GranularEngine::canRun(v.version))
            versions.push_back(v);
    ASSERT_FALSE(versions.empty());

    for (const auto& c : cases)
    {
        Signal input = sine(382.0, fs, c.length, 0.5f);
        const Signal hiss = noise(input.size(), 2, 0.1f);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] += hiss[i];
        Signal rightInput = sine(251.0, fs, c.length, 0.4f);
        for (size_t i = 0; i < input.size(); ++i)
            rightInput[i] -= hiss[i];

        std::vector<GrainSettings> perSample(input.size(), c.settings);
        if (c.modulate)
        {
            for (size_t i = 0; i < input.size(); ++i)
            {
                auto& s = perSample[i];
                const float v = static_cast<float>(std::sin(2.0 * pi * 3.0 * double(i) / fs));
                s.sizeMs *= 1.0f + 0.9f * v;
                s.density *= 1.0f - 0.5f * v;
                s.drive = juce::jlimit(0.0f, 1.0f, 0.5f + 0.6f * v);
                s.mix = juce::jlimit(0.0f, 1.0f, 0.5f - 0.6f * v);
                s.freeze = (i / 4000) % 3 == 2;
            }
        }
        if (c.freezeTurn != 0)
            for (size_t i = 0; i < input.size(); ++i)
                perSample[i].freeze = (i / c.freezeTurn) % 2 == 1;
        std::vector<GrainControls> controls(input.size());
        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto& s = perSample[i];
            controls[i] = { s.sizeMs, s.scatter, s.pitch, s.drive, s.mix, s.density, s.revProbPct };
        }

        const Signal expectedLeft = runPlain(21, input, perSample);
        const Signal expectedRight = runPlain(22, rightInput, perSample);
        double worstOfCase = 0.0;
        // The output of the first version for each block pattern, alone and as a pair, which every
        // other version gives exactly.
        std::vector<Signal> firstVersionOutputs;

        for (const auto& version : versions)
            for (const auto& pattern : blockPatterns)
                for (const bool pair : { false, true })
                {
                    SCOPED_TRACE(::testing::Message()
                                 << c.name << ", " << version.name << ", blocks of " << pattern.front()
                                 << (pattern.size() > 1 ? " and others" : "")
                                 << (pair ? ", as a pair" : ", alone"));
                    auto left = preparedEngine(21);
                    auto right = preparedEngine(22);
                    left->useLaneVersionForTesting(version.version);
                    right->useLaneVersionForTesting(version.version);
                    Signal actualLeft = input;
                    Signal actualRight = rightInput;

                    // Blocks end where the freeze switch changes, which holds for a whole block.
                    size_t start = 0;
                    for (size_t block = 0; start < input.size(); ++block)
                    {
                        size_t end = std::min(input.size(), start + pattern[block % pattern.size()]);
                        for (size_t i = start + 1; i < end; ++i)
                            if (perSample[i].freeze != perSample[start].freeze)
                                end = i;
                        const int length = static_cast<int>(end - start);
                        const bool freeze = perSample[start].freeze;
                        if (pair)
                            GranularEngine::processPair(*left, *right, actualLeft.data() + start,
                                                        actualRight.data() + start, controls.data() + start, length,
                                                        c.settings.spread, freeze);
                        else
                            left->process(actualLeft.data() + start, controls.data() + start, length,
                                          c.settings.spread, freeze);
                        start = end;
                    }

                    const double worst = std::max(worstRelativeDifference(expectedLeft, actualLeft),
                                                  pair ? worstRelativeDifference(expectedRight, actualRight) : 0.0);
                    EXPECT_LE(worst, 1.0e-6);
                    worstOfCase = std::max(worstOfCase, worst);

                    Signal output = actualLeft;
                    if (pair)
                        output.insert(output.end(), actualRight.begin(), actualRight.end());
                    const auto outputIndex =
                        static_cast<size_t>(&pattern - blockPatterns.data()) * 2 + (pair ? 1 : 0);
                    if (&version == versions.data())
                        firstVersionOutputs.push_back(output);
                    else
                        EXPECT_TRUE(firstVersionOutputs[outputIndex] == output);
                }
        RecordProperty(c.name, (::testing::Message() << worstOfCase).GetString());
    }
}

TEST(GranularEngine, UniformDrawStaysBelowOne)
{
    EXPECT_EQ(GranularEngine::uniformFromBits(0u), 0.0f);
    EXPECT_EQ(GranularEngine::uniformFromBits(0x80000000u), 0.5f);
    EXPECT_EQ(GranularEngine::uniformFromBits(0x00000100u), 0x1p-24f);

    float previous = 0.0f;
    for (std::uint32_t bits = 0xFFFFF000u; bits != 0u; ++bits)
    {
        const float value = GranularEngine::uniformFromBits(bits);
        ASSERT_LT(value, 1.0f) << bits;
        ASSERT_GE(value, previous) << bits;
        previous = value;
    }
}

TEST(GranularEngine, ReadPositionsWrapIntoTheBuffer)
{
    constexpr int length = GranularEngine::captureLength;
    struct Case
    {
        float readPos;
        int index;
        float fraction;
    };
    const Case cases[] = {
        { 0.0f, 0, 0.0f },
        { 12.25f, 12, 0.25f },
        { 959999.5f, 959999, 0.5f },
        { 960000.0f, 0, 0.0f },
        { 960010.5f, 10, 0.5f },
        { 2880003.0f, 3, 0.0f },
        { -1.0f, length - 1, 0.0f },
        { -960001.0f, length - 1, 0.0f },
        // Just below zero the wrapped position rounds up to the length itself: index 0, not 960000.
        { -0.01f, 0, 0.0f },
        { -1.0e-6f, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.readPos);
        const auto point = GranularEngine::readPointOf(c.readPos);
        EXPECT_EQ(point.index, c.index);
        EXPECT_EQ(point.fraction, c.fraction);
    }
}
