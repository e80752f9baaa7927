// The block driver: chunking of long blocks, preparation, tempo from the play head, host MIDI,
// panic requests and bus layouts.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ProcessorHarness.h"

namespace
{

using namespace testsignals;

// A setting that exercises every stage whose state crosses chunk boundaries: ramps in progress,
// gates, bleed in both directions and the wet envelope.
void setBusyBands(ProcessorHarness& harness)
{
    harness.set("gateOn2", 1.0f);
    harness.set("gateDepth2", 0.7f);
    harness.set("gateAttack2", 0.1f);
    harness.set("gateRelease2", 0.2f);
    harness.set("gateSyncDen2", 32.0f);
    harness.set("feedbackAmt0", 0.4f);
    harness.set("feedbackAmt3", 0.3f);
    harness.set("masterMix", 0.6f);
}

// Call after prepareToPlay: values set then are reached by ramps, so these are still moving when
// the first block arrives. masterMix travels from the 0.6 of setBusyBands to 0.3.
void startRamps(ProcessorHarness& harness)
{
    harness.set("dryIn", -3.0f);
    harness.set("bandCenter1", 3000.0f);
    harness.set("bandWidth2", 10.0f);
    harness.set("bandGain0", 6.0f);
    harness.set("masterMix", 0.3f);
    harness.set("masterOut", -2.0f);
}

// Run 0 hands 1000-sample blocks to a processor prepared for 256; run 1 makes the expected cuts
// itself, 256 + 256 + 256 + 232 = 1000. The chunk edges coincide, so the outputs have to be equal
// to the bit although ramps, gates and bleed are under way.
TEST(BlockDriver, LongBlockIsProcessedAsChunksOfThePreparedSize)
{
    const Channels input { noise(8000, 21, 0.5f), noise(8000, 22, 0.5f) };
    Channels outputs[2];
    for (int run = 0; run < 2; ++run)
    {
        ProcessorHarness harness;
        setBusyBands(harness);
        harness.processor.prepareToPlay(48000.0, 256);
        startRamps(harness);
        outputs[run] = run == 0 ? harness.run(input, 1000)
                                : harness.run(input, std::vector<int> { 256, 256, 256, 232 });
    }

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < 8000; ++i)
            ASSERT_EQ(outputs[0][channel][i], outputs[1][channel][i]) << channel << " " << i;
    // Two silent outputs would also be equal, so a level floor is checked as well.
    EXPECT_GT(rms(outputs[0][0], 0, 8000), 0.01);
}

TEST(BlockDriver, OutputIsFiniteAtEverySampleRateAndBlockSize)
{
    struct Size { int block; int prepared; };
    const Size sizes[] = { { 1, 1 }, { 32, 32 }, { 256, 256 }, { 1000, 256 }, { 4096, 4096 } };
    for (const double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, blocks of " + juce::String(size.block));
            ProcessorHarness harness;
            setBusyBands(harness);
            harness.processor.prepareToPlay(rate, size.prepared);
            startRamps(harness);

            // 50 ms plus 4096 samples, so the largest block is filled at least once at each rate:
            // 22050 Hz gives 1102 + 4096 = 5198, one full block and a rest of 1102.
            const int numSamples = (int) (rate * 0.05) + 4096;
            const Channels input { noise((size_t) numSamples, 23, 0.5f), noise((size_t) numSamples, 24, 0.5f) };
            const auto out = harness.run(input, size.block);
            for (const auto& channel : out)
            {
                ASSERT_TRUE(allFinite(channel));
                EXPECT_GT(rms(channel, 0, numSamples), 0.01);
            }
        }
}

TEST(BlockDriver, PreparedBlockSizesBelowTwoGiveChunksOfOne)
{
    const Channels input { noise(600, 25, 0.5f), noise(600, 26, 0.5f) };
    Channels reference;
    for (const int prepared : { 1, 0, -5 })
    {
        SCOPED_TRACE(prepared);
        ProcessorHarness harness;
        setBusyBands(harness);
        harness.processor.prepareToPlay(48000.0, prepared);
        const auto out = harness.run(input, 64);
        // The first pass, prepared with 1, becomes the reference that 0 and -5 have to match
        // exactly; its own comparison is trivially true.
        if (reference.empty())
            reference = out;
        EXPECT_EQ(out, reference);
    }
}

// A block without samples still does its bookkeeping: it consumes the panic request and publishes
// the band centres, while a running ramp stays where it is.
TEST(BlockDriver, EmptyBlockPublishesThePresentBandValues)
{
    ProcessorHarness harness;
    harness.processor.prepareToPlay(48000.0, 256);
    harness.set("bandCenter1", 3000.0f); // a ramp that has not advanced yet
    // Band 2 is switched off before its centre moves, so the new 7000 is expected at once instead
    // of the start of a ramp.
    harness.set("bandEnabled2", 0.0f);
    harness.set("bandCenter2", 7000.0f);
    harness.processor.panicRequested = true;

    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer midi;
    harness.processor.processBlock(empty, midi);

    EXPECT_EQ(harness.processor.bandDisplayCentre[1].load(), 1000.0f);
    EXPECT_EQ(harness.processor.bandDisplayCentre[2].load(), 7000.0f);
    EXPECT_FALSE(harness.processor.panicRequested.load());
}

// Two fallbacks are told apart: a tempo that is present but zero, negative or not finite gives
// 120, while a missing tempo, position or play head keeps the last tempo, here 90.
TEST(BlockDriver, TempoComesFromThePlayHeadAndBadTempiGive120)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        bool hasPlayHead;
        bool hasPosition;
        std::optional<double> tempo;
        double bpm;
    };
    const Case cases[] = {
        { "host tempo", true, true, 133.5, 133.5 },   { "zero", true, true, 0.0, 120.0 },
        { "negative", true, true, -40.0, 120.0 },     { "not a number", true, true, nan, 120.0 },
        { "infinite", true, true, inf, 120.0 },       { "no tempo", true, true, std::nullopt, 90.0 },
        { "no position", true, false, 133.5, 90.0 },  { "no play head", false, false, 133.5, 90.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessorHarness harness;
        FixedTempoPlayHead playHead;
        harness.processor.setPlayHead(&playHead);
        harness.processor.prepareToPlay(48000.0, 64);
        // This first block stores 90, which differs from both 133.5 and 120, so the result of the
        // second block shows which path was taken.
        playHead.tempo = 90.0;
        harness.run({ constant(64, 0.0f), constant(64, 0.0f) }, 64);

        playHead.tempo = c.tempo;
        playHead.hasPosition = c.hasPosition;
        harness.processor.setPlayHead(c.hasPlayHead ? &playHead : nullptr);
        harness.run({ constant(64, 0.0f), constant(64, 0.0f) }, 64);
        EXPECT_EQ(harness.processor.bpm.load(), c.bpm);
        // playHead is declared after harness and so destroyed first; detaching it keeps the
        // processor from holding a dangling pointer.
        harness.processor.setPlayHead(nullptr);
    }
}

// Each test begins with controller 20 bound to masterMix and the mix at 0, so a change of the mix
// shows that a message got through.
class BlockDriverMidi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.processor.prepareToPlay(48000.0, 64);
        harness.processor.midiLearn.setLearnTarget("masterMix");
        // 0xB3 is a controller change on channel 4. The learn target has to be set before it
        // arrives, since this message supplies the controller number, 20.
        process({ 0xB3, 20, 0 });
        ASSERT_EQ(harness.processor.midiLearn.getCCForParam("masterMix"), 20);
        harness.set("masterMix", 0.0f);
    }

    void process(std::initializer_list<juce::uint8> bytes)
    {
        const std::vector<juce::uint8> data(bytes);
        juce::MidiBuffer midi;
        // JUCE keeps at most the given number of bytes, so { 0xB0, 20 } enters the buffer as a
        // two-byte message instead of being filled up.
        midi.addEvent(data.data(), (int) data.size(), 3);
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        harness.processor.processBlock(buffer, midi);
        EXPECT_TRUE(midi.getNumEvents() == 1);
    }

    float mix() const { return harness.processor.params.masterMix->get(); }

    ProcessorHarness harness;
};

TEST_F(BlockDriverMidi, ControllerChangesOnEveryChannelReachMidiLearn)
{
    for (int channel = 0; channel < 16; ++channel)
    {
        SCOPED_TRACE(channel);
        // Values run from 7 to 127 in steps of 8, and 8 / 127 = 0.063 is about ten times the
        // tolerance: a channel that was ignored would leave the previous mix and fail.
        const auto value = (juce::uint8) (channel * 8 + 7);
        process({ (juce::uint8) (0xB0 | channel), 20, value });
        EXPECT_NEAR(mix(), (float) value / 127.0f, 0.006f);
    }
}

TEST_F(BlockDriverMidi, OtherMessagesAndTruncatedControllersAreIgnored)
{
    // The data bytes 20 and 100 match the bound controller, so code that overlooked the status
    // byte would move the mix to 100 / 127 = 0.79.
    process({ 0x90, 20, 100 });            // note on
    process({ 0xE0, 20, 100 });            // pitch bend
    process({ 0xA0, 20, 100 });            // polyphonic aftertouch
    process({ 0xB0, 20 });                 // a controller change without its value
    process({ 0xF0, 0xB0, 20, 100, 0xF7 }); // SysEx holding controller-like bytes
    EXPECT_EQ(mix(), 0.0f);
}

// Prepares a setting with a ringing narrow band, gates and bleed.
void prepareBusy(ProcessorHarness& harness)
{
    setBusyBands(harness);
    harness.set("bandWidth1", 0.1f);
    harness.processor.prepareToPlay(48000.0, 256);
}

// Three processors with equal settings: one panicked after noise, one that has processed nothing
// as the reference, and one with the same noise but no panic as the control.
TEST(BlockDriverPanic, PanicRestartsEveryBandAsIfFreshlyPrepared)
{
    ProcessorHarness panicked;
    prepareBusy(panicked);
    panicked.run({ noise(9000, 31, 0.5f), noise(9000, 32, 0.5f) }, 256);

    ProcessorHarness fresh;
    prepareBusy(fresh);

    const Channels silence { constant(512, 0.0f), constant(512, 0.0f) };
    const Channels after { noise(4096, 33, 0.5f), noise(4096, 34, 0.5f) };

    // Without a panic the ringing filter, the bleed and the wet envelope carry on into silence.
    ProcessorHarness unpanicked;
    prepareBusy(unpanicked);
    unpanicked.run({ noise(9000, 31, 0.5f), noise(9000, 32, 0.5f) }, 256);
    EXPECT_GT(peak(unpanicked.run(silence, 256)[0], 0, 512), 1e-3f);

    panicked.processor.panicRequested = true;
    const auto panickedSilence = panicked.run(silence, 256);
    EXPECT_FALSE(panicked.processor.panicRequested.load());
    EXPECT_EQ(peak(panickedSilence[0], 0, 512), 0.0f);
    // fresh takes the same 512 samples of silence here, which keeps the gate phases of both
    // processors aligned for the comparison of the next blocks.
    EXPECT_EQ(panickedSilence, fresh.run(silence, 256));

    // Consumed once: the following blocks carry on like the fresh processor's, gate phases and all.
    EXPECT_EQ(panicked.run(after, 256), fresh.run(after, 256));
}

TEST(BlockDriverLayouts, EveryBusLayoutProcessesItsChannelsCleanly)
{
    struct Case { int inputs; int outputs; int bufferChannels; };
    // bufferChannels is the larger of inputs and outputs. Where outputs are fewer, as in { 2, 1, 2
    // } and { 2, 0, 2 }, both input channels must still carry signal; in { 1, 2, 2 } the second
    // channel has no input and must come out silent.
    const Case cases[] = { { 2, 1, 2 }, { 1, 2, 2 }, { 2, 0, 2 }, { 1, 1, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.inputs) + " in, " + juce::String(c.outputs) + " out");
        ProcessorHarness harness;
        harness.setLayout(c.inputs, c.outputs);
        harness.processor.prepareToPlay(48000.0, 256);

        // Channels the host has no input for arrive holding garbage.
        Channels input;
        for (int channel = 0; channel < c.bufferChannels; ++channel)
            input.push_back(channel < c.inputs ? noise(4800, 40 + (unsigned) channel, 0.5f)
                                               : constant(4800, 1e30f));
        const auto out = harness.run(input, std::vector<int> { 256, 100 });

        for (int channel = 0; channel < c.bufferChannels; ++channel)
        {
            ASSERT_TRUE(allFinite(out[(size_t) channel]));
            if (channel < c.inputs)
                EXPECT_GT(rms(out[(size_t) channel], 1000, 4800), 0.01);
            else
                EXPECT_EQ(peak(out[(size_t) channel], 0, 4800), 0.0f);
        }
    }
}

} // namespace
