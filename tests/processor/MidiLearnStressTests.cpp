// MIDI learn from three threads at once: host controller changes through the block driver, device
// messages from a second thread, and the editor's menu operations with map saves from a third.

#include <atomic>

#include <juce_core/juce_core.h>

#include "MidiLearnFixture.h"
#include "support/ThreadsWithinBound.h"

namespace
{

using MidiLearnStress = MidiLearnFixture;

// Five parameters compete for the eight controllers, 0 to 7, that the other threads send, so
// bindings are often taken over by another parameter.
const char* const targets[] = { "bandGain0", "bandGain1", "grainFreeze2", "lfoShape3", "masterMix" };

TEST_F(MidiLearnStress, HostDeviceAndMenuThreadsFinishWithConsistentBindings)
{
    std::atomic<bool> menuDone { false };
    std::atomic<int> blocks { 0 }, deviceMessages { 0 };

    const auto audio = [&] {
        juce::MidiBuffer midi;
        // Covers controllers 0 to 7 twice and channels 1 to 16 once; index 4, for example, gives
        // controller 4 with value 148 % 128 = 20 on channel 5.
        for (int index = 0; index < 16; ++index)
            midi.addEvent(cc(index % 8, (index * 37) % 128, index + 1), index);
        midi.addEvent(juce::MidiMessage::noteOn(1, 3, (juce::uint8) 100), 20);

        juce::AudioBuffer<float> block(2, blockSize);
        // Runs for as long as the menu thread does, and for at least 200 blocks even if that
        // thread finishes early.
        while (!menuDone.load() || blocks.load() < 200)
        {
            block.clear();
            processor->processBlock(block, midi);
            ++blocks;
        }
    };

    const auto device = [&] {
        // Fixed seeds give each thread the same sequence in every run, so only the interleaving
        // differs.
        juce::Random random(7);
        while (!menuDone.load() || deviceMessages.load() < 2000)
        {
            const auto change = cc(random.nextInt(8), random.nextInt(128), random.nextInt(16) + 1);
            midiLearn().handleIncomingMidiMessage(nullptr, change);
            const auto bend = juce::MidiMessage::pitchWheel(1, random.nextInt(16384));
            midiLearn().handleIncomingMidiMessage(nullptr, bend);
            ++deviceMessages;
        }
    };

    const auto menu = [&] {
        juce::Random random(11);
        for (int round = 0; round < 1500; ++round)
        {
            const char* target = targets[random.nextInt((int) std::size(targets))];
            // Draws 3 to 7 start learning, so targets are usually waiting. Clearing everything
            // needs a second draw, about one round in 80, or the map would seldom fill.
            switch (random.nextInt(8))
            {
                case 0: midiLearn().clearMapping(target); break;
                case 1: midiLearn().cancelLearn(); break;
                case 2:
                    if (random.nextInt(10) == 0)
                        midiLearn().clearAllMappings();
                    break;
                default: midiLearn().setLearnTarget(target); break;
            }
            (void) midiLearn().getCCForParam(target);
            (void) midiLearn().getLearnTarget();
            midiLearn().saveMidiMapIfDirty();
        }
        // Set last, because the other two loops end only after they see it.
        menuDone = true;
    };

    testsupport::runThreadsWithinBound({ audio, device, menu }, 20000);

    // Whatever the interleaving, a controller names at most one parameter, each binding works, and
    // the last save holds exactly the bindings.
    midiLearn().cancelLearn();
    // The other threads may have learned a binding after the menu thread's last save.
    midiLearn().saveMidiMapIfDirty();
    for (const char* paramId : targets)
    {
        SCOPED_TRACE(paramId);
        const int controller = midiLearn().getCCForParam(paramId);
        for (const char* other : targets)
        {
            // Unbound parameters all report -1, so comparing those would fail without any
            // conflict.
            if (other != paramId && controller >= 0)
            {
                EXPECT_NE(midiLearn().getCCForParam(other), controller) << other;
            }
        }
        if (controller >= 0)
        {
            // Starts from the bottom, so that the 1.0 below can only come from the controller
            // message.
            processor->apvts.getParameter(paramId)->setValueNotifyingHost(0.0f);
            process({ cc(controller, 127) });
            EXPECT_EQ(normalised(paramId), 1.0f);
        }
    }

    MidiLearnManager reloaded;
    reloaded.loadMidiMap();
    // There is a file only if some save had a change to write.
    if (mapFile().existsAsFile())
    {
        for (const char* paramId : targets)
            EXPECT_EQ(reloaded.getCCForParam(paramId), midiLearn().getCCForParam(paramId)) << paramId;
    }
}

} // namespace
