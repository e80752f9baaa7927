// The band LFO through the whole processor, watched through the effective centre that the band
// path publishes for the analyser: rate, phase offset, tempo sync, the 100 Hz cap, a multiplier of
// 0, the on/off follower and the held values of "Rand".

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessorHarness.h"

namespace
{

using namespace testsignals;

constexpr double rate = 48000.0;
constexpr int band = 1;
constexpr float baseHz = 1000.0f; // band 1's centre

// Band 1 alone, its LFO on with the given shape, moving only the centre (depth 1).
void prepareCentreLfo(ProcessorHarness& harness, int shape, int blockSize)
{
    harness.soloBand(band);
    harness.set("bandCenter1", baseHz);
    harness.set("lfoOn1", 1.0f);
    harness.set("lfoShape1", (float) shape);
    harness.set("lfoD_ctr1", 1.0f);
    harness.processor.prepareToPlay(rate, blockSize);
}

// Processes numBlocks blocks of silence and returns band 1's effective centre after each.
std::vector<float> centreTrace(ProcessorHarness& harness, int blockSize, int numBlocks, bool width = false)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> trace;
    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        harness.processor.processBlock(buffer, midi);
        trace.push_back(width ? harness.processor.bandDisplayWidth[band].load()
                              : harness.processor.bandDisplayCentre[band].load());
    }
    return trace;
}

// The LFO value v behind an effective centre at depth 1 and full on/off amount: base * 2^(2 v).
double lfoValueOf(float centreHz)
{
    return std::log2(centreHz / baseHz) / 2.0;
}

double fractionOf(double x)
{
    return x - std::floor(x);
}

constexpr int sawUp = 1;
constexpr int randomShape = 5;

TEST(BandLfoPath, SawMovesTheCentreAtItsRateFromItsPhaseOffset)
{
    struct Case
    {
        const char* name;
        float rateHz;
        float offset;
        bool sync;
        double tempo;
        double expectedHz;
    };
    const Case cases[] = {
        { "free 1 Hz", 1.0f, 0.0f, false, 120.0, 1.0 },
        { "offset by a quarter", 1.0f, 0.25f, false, 120.0, 1.0 },
        { "1/4 at 120 BPM", 5.0f, 0.0f, true, 120.0, 2.0 },
        { "1/4 at 90 BPM", 5.0f, 0.0f, true, 90.0, 1.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessorHarness harness;
        FixedTempoPlayHead playHead;
        playHead.tempo = c.tempo;
        harness.processor.setPlayHead(&playHead);
        harness.set("lfoRate1", c.rateHz);
        harness.set("lfoP_ctr1", c.offset);
        harness.set("lfoSync1", c.sync ? 1.0f : 0.0f);
        harness.set("lfoSyncNum1", 1.0f);
        harness.set("lfoSyncDen1", 4.0f);
        prepareCentreLfo(harness, sawUp, 480);

        const auto trace = centreTrace(harness, 480, 200);
        float lowest = trace[0];
        float highest = trace[0];
        for (size_t block = 0; block < trace.size(); ++block)
        {
            // Saw+ is 2p - 1 with p the phase (cycles since preparation) plus the offset.
            const double p = fractionOf(c.expectedHz * 480.0 * double(block + 1) / rate + c.offset);
            lowest = std::min(lowest, trace[block]);
            highest = std::max(highest, trace[block]);
            if (p < 0.005 || p > 0.995)
                continue; // at the wrap the float phase may fall on either side
            // The phase is a float sum of per-sample steps, which drifts by up to about a thousandth
            // of a cycle per second.
            ASSERT_NEAR(lfoValueOf(trace[block]), 2.0 * p - 1.0, 5.0e-3) << "block " << block;
        }
        // Nearly two octaves down and up from the base.
        EXPECT_LT(lowest, baseHz / 3.5f);
        EXPECT_GT(highest, baseHz * 3.5f);
        harness.processor.setPlayHead(nullptr);
    }
}

TEST(BandLfoPath, RateTimesMultiplierIsCappedAt100Hz)
{
    struct Case
    {
        float multiplier;
        int wrapsPerTenthOfASecond;
    };
    for (const Case c : { Case { 64.0f, 10 }, Case { 2.0f, 4 } }) // 20 Hz x 64 would be 1280 Hz
    {
        SCOPED_TRACE(c.multiplier);
        ProcessorHarness harness;
        harness.set("lfoRate1", 20.0f);
        harness.set("lfoM_ctr1", c.multiplier);
        prepareCentreLfo(harness, sawUp, 8);

        const auto trace = centreTrace(harness, 8, 600); // 0.1 s
        int wraps = 0;
        for (size_t block = 1; block < trace.size(); ++block)
            wraps += trace[block] < trace[block - 1] ? 1 : 0;
        EXPECT_NEAR(wraps, c.wrapsPerTenthOfASecond, 1);
    }
}

TEST(BandLfoPath, MultiplierZeroHoldsThatTargetWhereItStood)
{
    ProcessorHarness harness;
    harness.set("lfoRate1", 1.0f);
    harness.set("lfoM_ctr1", 0.0f);
    harness.set("lfoD_wid1", 1.0f);
    harness.set("bandWidth1", 50.0f);
    prepareCentreLfo(harness, sawUp, 480);

    // The centre rests at its base while the width, with its own multiplier, moves.
    const auto centres = centreTrace(harness, 480, 25);
    for (const float centre : centres)
        ASSERT_EQ(centre, baseHz);
    const auto widths = centreTrace(harness, 480, 25, true);
    EXPECT_NE(widths.front(), widths.back());

    // Raised again, the centre's phase goes on from 0, where it stood: one block in, not half a second.
    harness.set("lfoM_ctr1", 1.0f);
    const auto resumed = centreTrace(harness, 480, 1);
    EXPECT_NEAR(lfoValueOf(resumed[0]), 2.0 * 0.01 - 1.0, 1.0e-4);
}

TEST(BandLfoPath, SwitchedOffTheModulationFadesWithASixMillisecondConstant)
{
    ProcessorHarness harness;
    harness.set("lfoRate1", 1.0f);
    harness.set("lfoP_ctr1", 0.8f);
    prepareCentreLfo(harness, sawUp, 480);
    const auto before = centreTrace(harness, 480, 10); // p = 0.9
    const double v = lfoValueOf(before.back());
    ASSERT_NEAR(v, 0.8, 1.0e-3);

    // One sample per block, so that every step of the follower shows.
    harness.set("lfoOn1", 0.0f);
    const auto fading = centreTrace(harness, 1, 1440);
    const double coefficient = 1.0 - std::exp(-1.0 / (0.006 * rate));
    for (size_t n = 0; n < fading.size(); ++n)
    {
        // With its rate at 0 the phase stands still, so only the on/off amount moves.
        const double amount = std::pow(1.0 - coefficient, double(n + 1));
        ASSERT_NEAR(lfoValueOf(fading[n]) / v, amount, 1.0e-4) << "sample " << n;
    }
    EXPECT_NEAR(lfoValueOf(fading[287]) / v, std::exp(-1.0), 1.0e-3);
}

TEST(BandLfoPath, RandHoldsItsValueUntilThePhaseWraps)
{
    ProcessorHarness harness;
    harness.set("lfoRate1", 2.0f); // a wrap every 24000 samples, 500 blocks of 48
    prepareCentreLfo(harness, randomShape, 48);

    const auto trace = centreTrace(harness, 48, 1600);
    std::vector<size_t> changes;
    for (size_t block = 1; block < trace.size(); ++block)
    {
        ASSERT_GE(lfoValueOf(trace[block]), -1.0 - 1.0e-6);
        ASSERT_LT(lfoValueOf(trace[block]), 1.0);
        if (trace[block] != trace[block - 1])
            changes.push_back(block);
    }
    ASSERT_EQ(changes.size(), 3u);
    for (size_t k = 0; k < changes.size(); ++k)
        EXPECT_NEAR(double(changes[k]), 500.0 * double(k + 1) - 1.0, 1.0) << "change " << k;
}

} // namespace
