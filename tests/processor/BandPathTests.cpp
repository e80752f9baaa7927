// The band signal path on signals: gains and their ramps, the band filters, bleed between bands,
// the tempo gate, the limiter, the master mix, and the faults it must survive (extra channels,
// sample rates below 40 kHz, non-finite input).

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "support/ProcessorPresets.h"

namespace
{

using namespace testsignals;

Channels stereo(const Signal& signal) { return { signal, signal }; }

TEST(BandPathGains, GainChangesRampLinearlyOver20MillisecondsToTheirLevel)
{
    struct Case { const char* id; float decibels; float gain; };
    // Both ranges end above -100 dB, so neither reaches silence (see the gain rule's own test).
    const Case cases[] = {
        { "dryIn", -6.0f, 0.5011872f },     { "dryIn", -48.0f, 0.0039811f },
        { "masterOut", -6.0f, 0.5011872f }, { "masterOut", 12.0f, 3.9810717f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.decibels));
        ProcessorHarness harness;
        harness.setEveryBand("bandEnabled", 0.0f);
        harness.set("masterMix", 0.0f);
        harness.processor.prepareToPlay(44100.0, 512);
        harness.set(c.id, c.decibels);

        const auto out = harness.run({ constant(2000, 0.8f), constant(2000, -0.8f) }, 512);
        for (int i = 0; i < 882; ++i)
        {
            const float gain = 1.0f + (c.gain - 1.0f) * (float) (i + 1) / 882.0f;
            // The ramp adds a float step per sample, so it drifts by a few ulps per step.
            ASSERT_NEAR(out[0][(size_t) i], 0.8f * gain, 3e-5f) << i;
            ASSERT_NEAR(out[1][(size_t) i], -0.8f * gain, 3e-5f) << i;
        }
        for (int i = 882; i < 2000; ++i)
            ASSERT_NEAR(out[0][(size_t) i], 0.8f * c.gain, 1e-6f) << i;
    }
}

TEST(BandPathFilter, LevelAtTheCentreFollowsTheWidth)
{
    const double rate = 48000.0;
    // The filter's response at frequency f, with the bilinear transform's frequency warping.
    auto bandPassGain = [rate](double f, double centre, double q) {
        const double ratio = std::tan(juce::MathConstants<double>::pi * f / rate)
                             / std::tan(juce::MathConstants<double>::pi * centre / rate);
        return 1.0 / std::sqrt(1.0 + q * q * std::pow(ratio - 1.0 / ratio, 2.0));
    };

    struct Case { float widthPercent; double frequency; double gain; };
    const Case cases[] = {
        { 50.0f, 1000.0, 1.0 },  // Q 1: unity
        { 100.0f, 1000.0, 0.5 }, // Q 0.5: halved
        { 0.1f, 1000.0, 100.0 }, // Q clamped to 100: +40 dB
        { 50.0f, 4000.0, bandPassGain(4000.0, 1000.0, 1.0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.widthPercent) + " % at " + juce::String(c.frequency) + " Hz");
        ProcessorHarness harness;
        harness.soloBand(1);
        harness.set("limiterOn", 0.0f);
        harness.set("bandWidth1", c.widthPercent);
        harness.processor.prepareToPlay(rate, 512);

        const float amplitude = 0.004f;
        const auto out = harness.run(stereo(sine(c.frequency, rate, 38400, amplitude)), 512);
        for (const auto& channel : out)
            EXPECT_NEAR(levelAtFrequency(channel, 28800, 38400, c.frequency, rate) / amplitude, c.gain,
                        c.gain * 0.01);

        EXPECT_EQ(harness.processor.bandDisplayCentre[1].load(), 1000.0f);
        EXPECT_NEAR(harness.processor.bandDisplayWidth[1].load(), c.widthPercent, 1e-4f);
    }
}

TEST(BandPathFilter, CentreAboveNyquistStaysFiniteAtLowSampleRates)
{
    for (const double rate : { 22050.0, 32000.0 })
        for (const float width : { 50.0f, 0.1f })
            for (const float limiter : { 1.0f, 0.0f })
            {
                SCOPED_TRACE(juce::String(rate) + " Hz, width " + juce::String(width) + ", limiter "
                             + juce::String(limiter));
                ProcessorHarness harness;
                harness.setEveryBand("bandCenter", 20000.0f);
                harness.setEveryBand("bandWidth", width);
                harness.set("limiterOn", limiter);
                harness.processor.prepareToPlay(rate, 256);

                const auto out = harness.run({ noise(16000, 1, 0.5f), noise(16000, 2, 0.5f) }, 256);
                for (const auto& channel : out)
                {
                    ASSERT_TRUE(allFinite(channel));
                    EXPECT_LT(peak(channel, 0, 16000), limiter > 0.5f ? 4.0f : 1000.0f); // four bands
                    EXPECT_GT(rms(channel, 8000, 16000), 1e-3);
                }
            }
}

TEST(BandPathLimiter, CapsALoudBandBelowFullScale)
{
    for (const float limiter : { 1.0f, 0.0f })
    {
        SCOPED_TRACE(limiter);
        ProcessorHarness harness;
        harness.soloBand(1);
        harness.set("limiterOn", limiter);
        harness.processor.prepareToPlay(48000.0, 512);

        const auto out = harness.run(stereo(sine(1000.0, 48000.0, 9600, 2.0f)), 512);
        const double loudest = peak(out[0], 4800, 9600);
        if (limiter > 0.5f)
        {
            EXPECT_LE(loudest, 0.99990f);
            EXPECT_GT(loudest, 0.9998f);
        }
        else
        {
            EXPECT_NEAR(loudest, 2.0f, 0.02f);
        }
    }
}

TEST(BandPathMix, WithEveryBandOffOnlyTheDuckedDryRemains)
{
    const double rate = 48000.0;
    ProcessorHarness harness;
    harness.soloBand(1);
    harness.set("masterMix", 0.5f);
    harness.set("masterOut", -6.0f);
    harness.processor.prepareToPlay(rate, 480);

    // A loud band raises the wet envelope, which ducks the dry part.
    harness.run(stereo(sine(1000.0, rate, 14400, 0.5f)), 480);

    harness.setEveryBand("bandEnabled", 0.0f);
    const auto out = harness.run(stereo(sine(1000.0, rate, 120000, 0.5f)), 480);

    const double undiminished = 0.5 * std::cos(juce::MathConstants<double>::pi / 4.0) * 0.5011872;
    // The envelope falls with a 200 ms time constant: still ducked at first, then the dry alone.
    EXPECT_LT(levelAtFrequency(out[0], 0, 2400, 1000.0, rate), 0.8 * undiminished);
    for (const auto& channel : out)
        EXPECT_NEAR(levelAtFrequency(channel, 110400, 120000, 1000.0, rate), undiminished,
                    undiminished * 1e-3);
}

// Runs one noise signal through band 1 with and without the gate, and gives for each sample of the
// left channel the gated output over the ungated one: the gain the gate applied. Samples too quiet
// to tell give NaN.
std::vector<float> gateGains(float depth, float attack, float release, std::optional<double> tempo,
                             int numSamples)
{
    Signal outputs[2];
    for (int gated = 0; gated < 2; ++gated)
    {
        ProcessorHarness harness;
        FixedTempoPlayHead playHead;
        playHead.tempo = tempo;
        if (tempo)
            harness.processor.setPlayHead(&playHead);
        harness.soloBand(1);
        harness.set("bandWidth1", 100.0f);
        harness.set("gateOn1", (float) gated);
        harness.set("gateDepth1", depth);
        harness.set("gateAttack1", attack);
        harness.set("gateRelease1", release);
        harness.processor.prepareToPlay(48000.0, 512);
        const auto length = (size_t) numSamples;
        outputs[gated] = harness.run({ noise(length, 7, 0.25f), noise(length, 8, 0.25f) }, 512)[0];
        harness.processor.setPlayHead(nullptr);
    }

    std::vector<float> gains((size_t) numSamples, std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < gains.size(); ++i)
        if (std::abs(outputs[0][i]) > 1e-3f)
            gains[i] = outputs[1][i] / outputs[0][i];
    return gains;
}

// Tells for each sample whether a gate without ramps was open: 1 where the gain is 1, 0 where it
// is closedGain. Samples too quiet to tell take the previous sample's state. The gain is 1 only
// within 1e-4, as the mix's dry part (-147 dB at mix 1) is ducked differently with the gate.
std::vector<int> gateStates(float depth, float closedGain, std::optional<double> tempo, int numSamples)
{
    const auto gains = gateGains(depth, 0.0f, 0.0f, tempo, numSamples);
    std::vector<int> open(gains.size());
    int state = 1;
    for (size_t i = 0; i < open.size(); ++i)
    {
        if (!std::isnan(gains[i]))
        {
            if (std::abs(gains[i] - 1.0f) < 1e-4f)
                state = 1;
            else if (std::abs(gains[i] - closedGain) < 1e-4f)
                state = 0;
            else
                ADD_FAILURE() << "gain " << gains[i] << " at " << i;
        }
        open[i] = state;
    }
    return open;
}

TEST(BandPathGate, SquareGateIsOpenForTheFirstHalfOfEachCycle)
{
    // 120 BPM when the host gives no tempo. The float phase accumulator drifts: by a sample per
    // half cycle at 120 BPM, by up to 9 at 90 BPM.
    struct Case { std::optional<double> tempo; int halfCycle; int drift; };
    const Case cases[] = { { std::nullopt, 12000, 1 }, { 90.0, 16000, 10 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.halfCycle);
        const auto open = gateStates(1.0f, 0.0f, c.tempo, 8 * c.halfCycle);

        std::vector<int> runs;
        int runLength = 0;
        EXPECT_EQ(open[0], 1);
        for (size_t i = 0; i < open.size(); ++i)
        {
            if (i > 0 && open[i] != open[i - 1])
            {
                runs.push_back(runLength);
                runLength = 0;
            }
            ++runLength;
        }

        ASSERT_GE(runs.size(), 7u);
        for (size_t run = 0; run < runs.size(); ++run)
            EXPECT_NEAR(runs[run], c.halfCycle, c.drift) << (run % 2 == 0 ? "open" : "closed") << " run " << run;
    }
}

TEST(BandPathGate, DepthScalesTheClosedHalfAndBelowOneThousandthDoesNothing)
{
    struct Case { float depth; float closedGain; int closedSamples; };
    for (const auto& c : { Case { 0.5f, 0.5f, 24000 }, Case { 0.0009f, 0.0f, 0 } })
    {
        SCOPED_TRACE(c.depth);
        const auto open = gateStates(c.depth, c.closedGain, std::nullopt, 48000);
        EXPECT_NEAR(std::count(open.begin(), open.end(), 0), c.closedSamples, 4);
    }
}

TEST(BandPathGate, FadesInOverTheAttackAndOutOverTheRelease)
{
    // 1/4 at 120 BPM: a cycle of 24000 samples, open for its first half. A fade-in of a tenth of
    // the cycle and a fade-out of three tenths, so that either one taken for the other shows.
    const int cycle = 24000;
    const auto gains = gateGains(1.0f, 0.1f, 0.3f, std::nullopt, cycle);

    struct Case { float position; float gain; };
    const Case cases[] = {
        { 0.05f, 0.5f }, { 0.3f, 1.0f }, { 0.575f, 0.75f }, { 0.7f, 1.0f / 3.0f }, { 0.9f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        // The sample at that position, or the next one loud enough to tell; the ramps move the
        // gain by at most 1/2400 per sample.
        auto i = (size_t) std::lround(c.position * (float) cycle) - 1;
        const auto first = i;
        while (std::isnan(gains[i]))
            ++i;
        ASSERT_LT(i - first, 8u);
        EXPECT_NEAR(gains[i], c.gain, 0.005f);
    }
}

// Output of the bands named, with the source band's bleed amount.
Signal bandsWithBleed(std::initializer_list<int> bands, int source, float bleed)
{
    ProcessorHarness harness;
    harness.setEveryBand("bandEnabled", 0.0f);
    for (int band : bands)
        harness.set(mottleweft::bandParamId("bandEnabled", band), 1.0f);
    harness.set(mottleweft::bandParamId("feedbackAmt", source), bleed);
    harness.set("limiterOn", 0.0f);
    harness.processor.prepareToPlay(48000.0, 256);
    return harness.run({ noise(12000, 3, 0.25f), noise(12000, 4, 0.25f) }, 256)[0];
}

TEST(BandPathBleed, ABandsOutputBleedsIntoTheNextBand)
{
    // Bands run in order, so band 0 feeds band 1 within the chunk; band 3 feeds band 0 a chunk late.
    struct Case { int source; int target; int delay; };
    for (const auto& c : { Case { 0, 1, 0 }, Case { 3, 0, 256 }, Case { 1, 2, 0 } })
    {
        SCOPED_TRACE(juce::String(c.source) + " into " + juce::String(c.target));
        const auto sourceAlone = bandsWithBleed({ c.source }, c.source, 0.0f);
        const auto without = bandsWithBleed({ c.source, c.target }, c.source, 0.0f);
        const auto with = bandsWithBleed({ c.source, c.target }, c.source, 0.5f);

        for (size_t i = 0; i < with.size(); ++i)
        {
            const float bled = i >= (size_t) c.delay ? 0.5f * sourceAlone[i - (size_t) c.delay] : 0.0f;
            ASSERT_NEAR(with[i] - without[i], bled, 1e-5f) << i;
        }
    }
}

TEST(BandPathBleed, ReenabledBandTakesItsBleedInputUpFromSilence)
{
    const int block = 480;
    Signal outputs[2];
    Signal sourceAlone;
    for (int run = 0; run < 3; ++run)
    {
        ProcessorHarness harness;
        harness.setEveryBand("bandEnabled", 0.0f);
        harness.set("bandEnabled0", 1.0f);
        harness.set("bandEnabled1", run < 2 ? 1.0f : 0.0f);
        harness.set("feedbackAmt0", run == 1 ? 0.5f : 0.0f);
        harness.set("limiterOn", 0.0f);
        harness.processor.prepareToPlay(48000.0, block);

        Signal left;
        const auto input = Channels { noise(6 * block, 5, 0.25f), noise(6 * block, 6, 0.25f) };
        for (int part = 0; part < 3; ++part)
        {
            // Blocks 0-1 with band 1 on, block 2 with it off, blocks 3-5 on again.
            const int begin = part == 0 ? 0 : (part == 1 ? 2 * block : 3 * block);
            const int end = part == 0 ? 2 * block : (part == 1 ? 3 * block : 6 * block);
            if (run < 2)
                harness.set("bandEnabled1", part == 1 ? 0.0f : 1.0f);
            Channels slice;
            for (const auto& channel : input)
                slice.emplace_back(channel.begin() + begin, channel.begin() + end);
            const auto out = harness.run(slice, block)[0];
            left.insert(left.end(), out.begin(), out.end());
        }
        (run < 2 ? outputs[run] : sourceAlone) = left;
    }

    const auto& without = outputs[0];
    const auto& with = outputs[1];
    for (int i = 0; i < 6 * block; ++i)
    {
        float amount = 0.5f;
        if (i >= 2 * block && i < 3 * block)
            amount = 0.0f;
        else if (i >= 3 * block)
            amount = 0.5f * (float) std::min(i - 3 * block + 1, 960) / 960.0f;
        ASSERT_NEAR(with[(size_t) i] - without[(size_t) i], amount * sourceAlone[(size_t) i], 1e-5f) << i;
    }
}

// A band runs its stages in passes over the chunk (modulation and filter, each engine, gate,
// limiter). Chunks of one sample run them strictly sample by sample; from the same seeds the two
// agree bit for bit, with grains, drive, every LFO target, the gate and bleed all busy.
TEST(BandPathStages, WholeChunksGiveTheOutputOfSampleBySample)
{
    Channels outputs[2];
    for (int run = 0; run < 2; ++run)
    {
        ProcessorHarness harness;
        testsupport::applyDensePreset(harness.processor.apvts);
        harness.set("lfoShape2", 5.0f); // Rand
        harness.set("lfoRate2", 7.0f);
        harness.set("gateOn1", 1.0f);
        harness.set("feedbackAmt0", 0.4f); // into band 1, within the chunk
        harness.set("masterMix", 0.7f);
        harness.processor.reseedForTesting(99);
        const int block = run == 0 ? 1 : 512;
        harness.processor.prepareToPlay(48000.0, block);
        outputs[run] = harness.run({ noise(24000, 61, 0.5f), noise(24000, 62, 0.5f) }, block);
    }
    for (size_t channel = 0; channel < 2; ++channel)
    {
        EXPECT_GT(rms(outputs[1][channel]), 0.01);
        for (size_t i = 0; i < outputs[0][channel].size(); ++i)
            ASSERT_EQ(outputs[0][channel][i], outputs[1][channel][i])
                << "channel " << channel << " sample " << i;
    }
}

TEST(BandPathChannels, ChannelsAboveTheSecondCarryOnlyTheDryPart)
{
    // Four channels with chunks of changing length: a band's work buffer moves its channels within
    // its memory, so its unwritten channels would hold pieces of earlier audio.
    ProcessorHarness harness;
    harness.setLayout(4, 4);
    harness.processor.prepareToPlay(48000.0, 256);

    const Channels input { noise(6000, 9, 0.5f), noise(6000, 10, 0.5f), constant(6000, 0.0f),
                           constant(6000, 0.0f) };
    const auto out = harness.run(input, std::vector<int> { 256, 100, 37 });
    EXPECT_GT(rms(out[0], 1000, 6000), 0.01);
    EXPECT_GT(rms(out[1], 1000, 6000), 0.01);
    EXPECT_EQ(peak(out[2], 0, 6000), 0.0f);
    EXPECT_EQ(peak(out[3], 0, 6000), 0.0f);
}

TEST(BandPathChannels, OneMonoBlockLeavesLaterStereoBlocksStereo)
{
    ProcessorHarness harness;
    harness.processor.prepareToPlay(48000.0, 256);
    harness.run({ noise(256, 11, 0.5f) }, 256);

    const auto out = harness.run({ noise(4800, 12, 0.5f), noise(4800, 13, 0.5f) }, 256);
    const double left = rms(out[0], 1000, 4800);
    EXPECT_GT(left, 0.01);
    EXPECT_NEAR(rms(out[1], 1000, 4800), left, left * 0.25);
}

TEST(BandPathFailures, NonFiniteOrOverflowingInputDoesNotLatch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; float badSample; float badAmplitude; float widthPercent; };
    const Case cases[] = {
        { "NaN samples", nan, 0.0f, 50.0f },
        { "infinite samples", -inf, 0.0f, 50.0f },
        { "filter overflow", 0.0f, 1e38f, 0.1f }, // Q 100 takes each filter's state past the float range
        { "sum overflow", 0.0f, 1e38f, 50.0f },   // unity bands, but their sum passes the float range
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessorHarness harness;
        harness.setEveryBand("bandCenter", 1000.0f);
        harness.setEveryBand("bandWidth", c.widthPercent);
        harness.set("limiterOn", 0.0f);
        harness.processor.prepareToPlay(48000.0, 256);
        harness.run(stereo(sine(1000.0, 48000.0, 512, 0.01f)), 256);

        auto bad = stereo(sine(1000.0, 48000.0, 256, c.badAmplitude));
        for (auto& channel : bad)
            for (size_t i = 0; i < channel.size() && c.badAmplitude == 0.0f; i += 10)
                channel[i] = c.badSample;
        const auto duringBad = harness.run(bad, 256);
        if (c.badAmplitude == 0.0f)
        {
            // Non-finite samples from the host reach neither the output nor the spectrum feed.
            EXPECT_TRUE(allFinite(duringBad[0]) && allFinite(duringBad[1]));
            float fed[SpectrumFifo::capacity];
            const int count = harness.processor.spectrumFifo.read(fed, SpectrumFifo::capacity);
            EXPECT_EQ(count, 768);
            EXPECT_TRUE(allFinite(Signal(fed, fed + count)));
        }

        // Huge but finite input may still overflow while the filters ring down; one block later
        // the output must be finite again.
        const auto after = harness.run(stereo(sine(1000.0, 48000.0, 1024, 0.01f)), 256);
        for (const auto& channel : after)
        {
            ASSERT_TRUE(allFinite(Signal(channel.begin() + 256, channel.end())));
            EXPECT_GT(rms(channel, 768, 1024), 1e-3);
        }
    }
}

} // namespace
