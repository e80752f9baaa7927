// processBlock allocates and frees nothing, whatever the block size and the host's MIDI. The
// allocation functions are replaced by counting ones (support/AllocationCounter.cpp).

#include <cstdlib>

#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "support/AllocationCounter.h"

namespace
{

using namespace testsignals;

// Counts this thread's allocations and frees while processBlock runs under varied blocks, MIDI,
// tempo and panics. The first test shows that the counter notices the usual ways of allocating,
// without which a count of zero would prove nothing. The second binds controllers, builds all its
// buffers and MIDI in advance through hostMidi, and only then opens the counting scope. Checks
// that may allocate themselves come after that scope has closed.
TEST(RealtimeSafety, CountingSeesEveryKindOfAllocation)
{
    long counts[2] {};
    {
        const testsupport::ThreadAllocationCounter counter;
        // Through volatile pointers, so the compiler cannot drop the pairs.
        int* volatile object = new int(3);
        delete object;
        void* volatile memory = std::malloc(16);
        std::free(memory);
        juce::HeapBlock<float> block(64);
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 64), 0);
        const juce::uint8 sysEx[200] {};
        (void) juce::MidiMessage::createSysExMessage(sysEx, (int) sizeof sysEx);
        // Read before anything further is made, so it covers the new, the malloc, the two sample
        // buffers, the MIDI event and the SysEx message, at least one allocation each.
        counts[0] = counter.allocationCount();
        juce::HeapBlock<float> released(8);
        released.free();
        counts[1] = counter.deallocationCount();
    }
    // Lower bounds, because the library may allocate more than once for a single object.
    EXPECT_GE(counts[0], 6);
    EXPECT_GE(counts[1], 2);
}

// Every kind of host MIDI event a block may bring: controllers bound to parameters (which start
// ramps, switch bands and gates), an unbound controller, notes, pitch bend and a long SysEx.
juce::MidiBuffer hostMidi(int block, int blockSize)
{
    juce::MidiBuffer midi;
    // For a block of one sample this is 0, so every event lands on the only valid position.
    const int last = std::max(0, blockSize - 1);
    // As 37 is odd, the values repeat only after 128 blocks; blocks 0, 1, 2, 3 and 4 give 0, 37,
    // 74, 111 and 20.
    const auto value = (juce::uint8) ((block * 37) % 128);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, value), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(2, 10, 127 - value), last / 2);
    // Switches fully on or off every seven blocks, and the next controller every five, so the two
    // drift through all four combinations.
    midi.addEvent(juce::MidiMessage::controllerEvent(3, 11, (block / 7) % 2 == 0 ? 127 : 0), last);
    midi.addEvent(juce::MidiMessage::controllerEvent(4, 12, (block / 5) % 2 == 0 ? 127 : 0), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(5, 99, value), last);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 9000), last);
    juce::uint8 sysEx[300];
    // SysEx data bytes must stay below 128, and adding the block number makes each message differ.
    for (size_t i = 0; i < sizeof sysEx; ++i)
        sysEx[i] = (juce::uint8) ((i + (size_t) block) % 128);
    midi.addEvent(juce::MidiMessage::createSysExMessage(sysEx, (int) sizeof sysEx), last / 3);
    return midi;
}

TEST(RealtimeSafety, ProcessBlockNeverAllocates)
{
    struct Case { int blockSize; int prepared; int blocks; };
    // The case of 1000 samples prepared for 256 covers a host that sends more than it announced.
    const Case cases[] = {
        { 1, 1, 4000 }, { 32, 32, 4000 }, { 256, 256, 2000 }, { 1000, 256, 2000 }, { 4096, 4096, 1000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blockSize);
        ProcessorHarness harness;
        FixedTempoPlayHead playHead;
        playHead.tempo = 128.0;
        harness.processor.setPlayHead(&playHead);
        harness.set("gateOn1", 1.0f);
        harness.set("feedbackAmt0", 0.5f);
        harness.set("feedbackAmt3", 0.5f);
        harness.set("limiterOn", 1.0f);
        harness.processor.prepareToPlay(48000.0, c.prepared);

        for (const auto& [cc, id] : { std::pair { 7, "masterMix" }, std::pair { 10, "bandCenter1" },
                                       std::pair { 11, "gateOn2" }, std::pair { 12, "bandEnabled3" } })
        {
            // Learning takes two steps: name the target, then process a block holding the
            // controller. The ASSERT matters, since an unbound controller would leave the
            // parameter changes untested while the counts still came out zero.
            harness.processor.midiLearn.setLearnTarget(id);
            juce::MidiBuffer learn;
            learn.addEvent(juce::MidiMessage::controllerEvent(1, cc, 0), 0);
            juce::AudioBuffer<float> silence(2, 1);
            silence.clear();
            harness.processor.processBlock(silence, learn);
            ASSERT_EQ(harness.processor.midiLearn.getCCForParam(id), cc);
        }

        // Everything a block needs is made before counting starts.
        std::vector<juce::MidiBuffer> midi;
        // Adding events to a MIDI buffer allocates, so 64 of them are made here and reused in turn
        // by the loop.
        for (int block = 0; block < 64; ++block)
            midi.push_back(hostMidi(block, c.blockSize));
        const auto input = noise((size_t) c.blockSize, 51, 0.5f);
        juce::AudioBuffer<float> stereo(2, c.blockSize);
        juce::AudioBuffer<float> mono(1, c.blockSize);
        juce::AudioBuffer<float> empty(2, 0);

        long allocated = 0;
        long freed = 0;
        {
            // The scope ends before the EXPECT lines, whose own allocations would otherwise be
            // counted.
            const testsupport::ThreadAllocationCounter counter;
            for (int block = 0; block < c.blocks; ++block)
            {
                // Now and then a mono block, an empty block, a panic and a tempo change.
                auto& buffer = block % 97 == 13 ? mono : (block % 89 == 5 ? empty : stereo);
                // processBlock works in place, so the input is copied in afresh each time; the
                // empty buffer copies zero samples.
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    buffer.copyFrom(channel, 0, input.data(), buffer.getNumSamples());
                // Falls on blocks 100, 350, 600 and so on, so even the shortest run of 1000 blocks
                // has four panics.
                if (block % 250 == 100)
                    harness.processor.panicRequested = true;
                playHead.tempo = block % 300 < 150 ? 128.0 : 97.0;

                harness.processor.processBlock(buffer, midi[(size_t) block % midi.size()]);
            }
            allocated = counter.allocationCount();
            freed = counter.deallocationCount();
        }
        EXPECT_EQ(allocated, 0);
        EXPECT_EQ(freed, 0);
        // Counts alone would also pass for broken sound, so the last stereo block must be free of
        // NaN and infinity.
        EXPECT_TRUE(allFinite(Signal(stereo.getReadPointer(0), stereo.getReadPointer(0) + c.blockSize)));
        // The play head is declared after the harness and so destroyed first; detaching it keeps
        // the processor from holding a dangling pointer.
        harness.processor.setPlayHead(nullptr);
    }
}

} // namespace
