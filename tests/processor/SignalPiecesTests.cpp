// The small DSP pieces of the band path on their own: gains, ramp length, the band filter, the soft
// limiter, the ducked equal-power mix and the tempo gate.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include "TestSignals.h"
#include "processor/BandFilter.h"
#include "processor/DuckedMix.h"
#include "processor/SignalMath.h"
#include "processor/SoftLimiter.h"
#include "processor/TempoGate.h"

namespace
{

TEST(SignalMath, DecibelsBecomeGainsAndMinus100IsSilence)
{
    struct Case { float decibels; float gain; float tolerance; };
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f },           { -6.0f, 0.5011872f, 1e-6f }, { 12.0f, 3.9810717f, 1e-5f },
        { -99.9f, 1.0115795e-5f, 1e-9f }, { -100.0f, 0.0f, 0.0f },      { -150.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.decibels);
        EXPECT_NEAR(mottleweft::dbToGain(c.decibels), c.gain, c.tolerance);
    }
}

TEST(SignalMath, RampsLast20Milliseconds)
{
    EXPECT_EQ(mottleweft::rampSteps(44100.0), 882);
    EXPECT_EQ(mottleweft::rampSteps(48000.0), 960);
    EXPECT_EQ(mottleweft::rampSteps(22050.0), 441);
    EXPECT_EQ(mottleweft::rampSteps(96000.0), 1920);
    EXPECT_EQ(mottleweft::rampSteps(44100.0 + 49.0), 882); // 882.98 rounds down
}

// The band filters stand in for JUCE's state-variable filter in band-pass mode, a pair of them for
// each band: over sample rates and chunk lengths, with each band's centre and resonance moving on
// every sample across their whole ranges, every band's outputs stay within 1e-6 of the
// framework's relative to the peak of its output (their coefficients' tangent is computed
// differently), also after one band's reset, across a stretch where one band is off (its filters
// hold their state) and across a mono stretch (the right filters hold theirs).
TEST(BandFilter, GivesTheBandPassOfJucesStateVariableFilter)
{
    constexpr int numBands = BandFilterBank::numBands;
    constexpr int numSamples = 20000;
    const int chunkLengths[] = { 1, 7, 64, 300, 512, 33 };

    for (const double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE(sampleRate);
        juce::dsp::StateVariableTPTFilter<float> reference[numBands];
        for (auto& filter : reference)
        {
            filter.prepare({ sampleRate, 512, 2 });
            filter.setType(juce::dsp::StateVariableTPTFilterType::bandpass);
        }
        BandFilterBank filters;
        filters.prepare(sampleRate);

        const auto left = testsignals::noise(numSamples, 31, 0.8f);
        const auto right = testsignals::noise(numSamples, 32, 0.8f);
        // The centre sweeps 20 Hz to just below Nyquist and back, the resonance 0.5 to 100; each band
        // at its own place in the sweeps.
        const double highestHz = 0.49 * sampleRate;
        const auto centreAt = [highestHz](int band, int sample) {
            const double sweep = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * (sample + 1700.0 * band) / 7000.0);
            return (float) (20.0 * std::pow(highestHz / 20.0, sweep));
        };
        const auto resonanceAt = [](int band, int sample) {
            return (float) (0.5 * std::pow(200.0, 0.5 + 0.5 * std::sin((sample + 1700.0 * band) / 900.0)));
        };

        std::vector<BandFilterLanes> lanes(512);
        std::vector<float> out[2][numBands];
        float* leftOut[numBands];
        float* rightOut[numBands];
        for (int band = 0; band < numBands; ++band)
        {
            for (auto& channel : out)
                channel[band].resize(512);
            leftOut[band] = out[0][band].data();
            rightOut[band] = out[1][band].data();
        }

        // Each band's and channel's outputs, where the band runs (the right ones outside the mono
        // stretch), beside the framework's.
        struct Result { size_t sample; float actual; float expected; };
        std::vector<Result> results[2][numBands];

        bool resetDone = false;
        for (int start = 0, chunk = 0; start < numSamples; start += chunkLengths[(size_t) chunk++ % std::size(chunkLengths)])
        {
            const int length = std::min(chunkLengths[(size_t) chunk % std::size(chunkLengths)], numSamples - start);
            const bool mono = start >= 8000 && start < 9500;
            bool running[numBands];
            for (int band = 0; band < numBands; ++band)
                running[band] = !(band == 2 && start >= 4000 && start < 6000);
            if (start >= 12000 && !resetDone)
            {
                filters.reset(1);
                reference[1].reset();
                resetDone = true;
            }

            for (int i = 0; i < length; ++i)
                for (int band = 0; band < numBands; ++band)
                {
                    filters.setCutoffAndResonance(band, centreAt(band, start + i), resonanceAt(band, start + i));
                    filters.writeLane(band, lanes[(size_t) i]);
                }
            filters.process(left.data() + start, mono ? nullptr : right.data() + start, lanes.data(), leftOut,
                            rightOut, running, length);

            for (int i = 0; i < length; ++i)
                for (int band = 0; band < numBands; ++band)
                {
                    if (!running[band])
                        continue;
                    const auto sample = (size_t) (start + i);
                    reference[band].setCutoffFrequency(centreAt(band, start + i));
                    reference[band].setResonance(resonanceAt(band, start + i));
                    results[0][band].push_back({ sample, out[0][band][(size_t) i],
                                                 reference[band].processSample(0, left[sample]) });
                    if (!mono)
                        results[1][band].push_back({ sample, out[1][band][(size_t) i],
                                                     reference[band].processSample(1, right[sample]) });
                }
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int band = 0; band < numBands; ++band)
            {
                SCOPED_TRACE(testing::Message() << "channel " << channel << " band " << band);
                float peak = 0.0f;
                for (const auto& result : results[channel][band])
                    peak = std::max(peak, std::abs(result.expected));
                ASSERT_GT(peak, 0.1f);
                for (const auto& result : results[channel][band])
                    ASSERT_NEAR(result.actual, result.expected, 1e-6f * peak) << "sample " << result.sample;
            }
    }
}

TEST(SoftLimiter, PassesQuietSamplesAndBendsLoudOnesBelowOne)
{
    struct Case { float in; float out; float tolerance; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },        { 0.5f, 0.5f, 0.0f },      { 0.7f, 0.7f, 0.0f },
        { -0.7f, -0.7f, 0.0f },      { 1.0f, 0.92848f, 1e-5f }, { -1.0f, -0.92848f, 1e-5f },
        { 2.0f, 0.99990f, 1e-5f },   { -2.0f, -0.99990f, 1e-5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(mottleweft::softLimit(c.in), c.out, c.tolerance);
    }

    // The bend of the library's tanh, within a millionth of full scale.
    for (float x = 0.7f; x < 20.0f; x = std::nextafter(x, 100.0f) + x * 1e-4f)
    {
        const double expected = 0.7 + 0.3 * std::tanh((double(x) - 0.7) / 0.3);
        ASSERT_NEAR(mottleweft::softLimit(x), expected, 1e-6) << x;
        ASSERT_NEAR(mottleweft::softLimit(-x), -expected, 1e-6) << x;
    }

    // Rising everywhere with a slope of at most 1, and never reaching full scale.
    float previousX = 0.0f;
    float previousY = 0.0f;
    for (float x = 0.001f; x < 50.0f; x *= 1.01f)
    {
        const float y = mottleweft::softLimit(x);
        ASSERT_GE(y, previousY) << x;
        ASSERT_LE(y - previousY, (x - previousX) * 1.0001f) << x;
        ASSERT_LE(y, 1.0f) << x;
        previousX = x;
        previousY = y;
    }
}

// On a run of samples the limiter gives what it gives sample by sample: a quiet run passes as it
// is, and in a run with loud samples (one alone among quiet ones, or all of them) each is bent.
TEST(SoftLimiter, LimitsARunAsSampleBySample)
{
    struct Case { const char* name; float level; int loudAt; };
    const Case cases[] = { { "quiet", 0.69f, -1 }, { "one loud", 0.5f, 37 }, { "all loud", 3.0f, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto run = testsignals::noise(64, 5, c.level);
        if (c.loudAt >= 0)
            run[(size_t) c.loudAt] = -1.5f;
        const auto original = run;
        mottleweft::softLimit(run.data(), (int) run.size());
        for (size_t i = 0; i < run.size(); ++i)
            ASSERT_EQ(run[i], mottleweft::softLimit(original[i])) << i;
    }
}

TEST(DuckedEqualPowerMix, EndsAreUnduckedAndTheMiddleDucksTheDry)
{
    for (const float envelope : { 0.0f, 0.3f, 1.0f, 5.0f })
    {
        SCOPED_TRACE(envelope);
        EXPECT_EQ(mottleweft::duckedEqualPowerMix(0.9f, 0.37f, 0.0f, envelope), 0.37f);
        EXPECT_NEAR(mottleweft::duckedEqualPowerMix(0.9f, 0.37f, 1.0f, envelope), 0.9f, 1e-6f);
    }

    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(mottleweft::duckedEqualPowerMix(0.5f, 0.25f, 0.5f, 0.0f), (0.5f + 0.25f) * half, 1e-6f);
    // At mix 0.5 the dry part falls to 0.2 of its level once the envelope reaches 2/3.
    EXPECT_NEAR(mottleweft::duckedEqualPowerMix(0.0f, 1.0f, 0.5f, 2.0f / 3.0f), 0.2f * half, 1e-6f);
    EXPECT_NEAR(mottleweft::duckedEqualPowerMix(0.0f, 1.0f, 0.5f, 1.0f / 3.0f), 0.6f * half, 1e-6f);
}

TEST(TempoGate, DepthBelowOneThousandthDisablesTheGate)
{
    EXPECT_FALSE(TempoGate::isActive(true, 0.0009f));
    EXPECT_TRUE(TempoGate::isActive(true, 0.001f));
    EXPECT_FALSE(TempoGate::isActive(false, 1.0f));
}

TEST(TempoGate, QuarterNoteAt120BpmIsHalfASecond)
{
    EXPECT_FLOAT_EQ(TempoGate::phaseIncrement(120.0, 48000.0, 1, 4), 1.0f / 24000.0f);
    EXPECT_FLOAT_EQ(TempoGate::phaseIncrement(120.0, 48000.0, 3, 8), 1.0f / 36000.0f);
    // Numerators and denominators below 1 count as 1.
    EXPECT_FLOAT_EQ(TempoGate::phaseIncrement(120.0, 48000.0, 0, 0), 1.0f / 96000.0f);
}

TEST(TempoGate, OpensOverTheAttackAndClosesOverTheRelease)
{
    struct Case { float p; float attack; float release; float open; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 1.0f },    { 0.49f, 0.0f, 0.0f, 1.0f },   { 0.5f, 0.0f, 0.0f, 0.0f },
        { 0.99f, 0.0f, 0.0f, 0.0f },   { 0.025f, 0.05f, 0.1f, 0.5f }, { 0.1f, 0.05f, 0.1f, 1.0f },
        { 0.55f, 0.05f, 0.1f, 0.5f },  { 0.6f, 0.05f, 0.1f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.p);
        EXPECT_NEAR(TempoGate::openAmount(c.p, c.attack, c.release), c.open, 1e-6f);
    }

    // Depth 0.5 halves the closed part; the phase offset shifts the cycle.
    const TempoGate gate { 0.25f, 0.5f, 0.0f, 0.0f };
    GateAccumulator accumulator;
    EXPECT_EQ(gate.process(accumulator, 1.0f, 0.0f), 1.0f);  // p = 0.25
    EXPECT_EQ(gate.process(accumulator, 1.0f, 0.0f), 0.5f);  // p = 0.5
    EXPECT_EQ(gate.process(accumulator, 1.0f, 0.5f), 1.0f);  // p = 0.75 + 0.5 - 1
    EXPECT_EQ(gate.process(accumulator, 1.0f, 0.0f), 1.0f);  // wrapped to p = 0
    EXPECT_EQ(accumulator.phase, 0.0f);
}

} // namespace
