// The small DSP pieces of the band path on their own: gains, ramp length, the band filter, the soft
// limiter, the ducked equal-power mix and the tempo gate.

#include <cmath>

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

// The band filter stands in for JUCE's state-variable filter in band-pass mode: over sample rates,
// with the centre and the resonance moving on every sample across their whole ranges and both
// channels busy, the two agree to the bit, also after a reset.
TEST(BandFilter, GivesTheBandPassOfJucesStateVariableFilter)
{
    for (const double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE(sampleRate);
        juce::dsp::StateVariableTPTFilter<float> reference;
        reference.prepare({ sampleRate, 512, 2 });
        reference.setType(juce::dsp::StateVariableTPTFilterType::bandpass);
        BandFilter filter;
        filter.prepare(sampleRate);

        const auto left = testsignals::noise(20000, 31, 0.8f);
        const auto right = testsignals::noise(20000, 32, 0.8f);
        const double highestHz = 0.49 * sampleRate;
        for (size_t i = 0; i < left.size(); ++i)
        {
            // The centre sweeps 20 Hz to just below Nyquist and back; the resonance 0.5 to 100.
            const double sweep = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * double(i) / 7000.0);
            const auto centreHz = (float) (20.0 * std::pow(highestHz / 20.0, sweep));
            const auto resonance = (float) (0.5 * std::pow(200.0, 0.5 + 0.5 * std::sin(double(i) / 900.0)));
            reference.setCutoffFrequency(centreHz);
            reference.setResonance(resonance);
            filter.setCutoffAndResonance(centreHz, resonance);
            if (i == 12000)
            {
                reference.reset();
                filter.reset();
            }
            ASSERT_EQ(filter.processSample(0, left[i]), reference.processSample(0, left[i])) << "sample " << i;
            ASSERT_EQ(filter.processSample(1, right[i]), reference.processSample(1, right[i])) << "sample " << i;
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
