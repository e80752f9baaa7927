// MIDI learn through the block driver: learning from the host's MIDI, applying controller values,
// rebinding, the device path without a device, and an audio thread that allocates nothing.

#include <thread>

#include "MidiLearnFixture.h"
#include "support/AllocationCounter.h"

namespace
{

using MidiLearn = MidiLearnFixture;

TEST_F(MidiLearn, LearnTargetTakesTheNextControllerOnAnyChannel)
{
    // The message that applies the binding goes out on the next channel: 1 becomes 2, 9 becomes 10
    // and 16 wraps round to 1.
    for (const int channel : { 1, 9, 16 })
    {
        SCOPED_TRACE("channel " + std::to_string(channel));
        midiLearn().clearAllMappings();
        // A value that the learning message would visibly change: 100 of 127 is about 0.79, not
        // 0.5.
        processor->apvts.getParameter("bandGain0")->setValueNotifyingHost(0.5f);

        midiLearn().setLearnTarget("bandGain0");
        EXPECT_EQ(midiLearn().getLearnTarget(), "bandGain0");
        process({ cc(20, 100, channel) });

        EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), 20);
        EXPECT_EQ(midiLearn().getLearnTarget(), juce::String());
        EXPECT_EQ(normalised("bandGain0"), 0.5f) << "the learning message moves nothing";

        // Applied from every channel, not only the one it was learned on.
        process({ cc(20, 127, channel % 16 + 1) });
        EXPECT_EQ(plain("bandGain0"), 24.0f);
    }
}

TEST_F(MidiLearn, ControllerValuesZeroAnd127ReachTheRangeEnds)
{
    struct Case
    {
        const char* paramId;
        float minimum, maximum;
    };
    const Case cases[] = {
        { "bandGain0", -60.0f, 24.0f },
        { "bandCenter0", 20.0f, 20000.0f },
        { "grainSyncNum2", 1.0f, 99.0f },
        { "lfoShape1", 0.0f, 5.0f },
    };

    // Each case gets a controller of its own, 30 to 33, so no case takes over the binding of an
    // earlier one.
    int controller = 30;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.paramId);
        learn(c.paramId, controller);
        process({ cc(controller, 127) });
        EXPECT_FLOAT_EQ(plain(c.paramId), c.maximum);
        // Sent after 127, so the parameter has to travel the whole range down and the minimum
        // cannot be a leftover value.
        process({ cc(controller, 0) });
        EXPECT_FLOAT_EQ(plain(c.paramId), c.minimum);
        ++controller;
    }
}

TEST_F(MidiLearn, SwitchTurnsOnAt64)
{
    // This 64 is the controller's number; the threshold under test is the value 64 in the steps
    // below.
    learn("grainFreeze0", 64);

    // 63 and 64 lie on either side of the middle of 0 to 127: 63/127 is about 0.496 and 64/127
    // about 0.504.
    const std::pair<int, float> steps[] = { { 63, 0.0f }, { 64, 1.0f }, { 127, 1.0f }, { 0, 0.0f } };
    for (const auto& [value, expected] : steps)
    {
        SCOPED_TRACE("value " + std::to_string(value));
        process({ cc(64, value) });
        EXPECT_EQ(plain("grainFreeze0"), expected);
    }
}

TEST_F(MidiLearn, RebindingMovesTheControllerAndTheParameterCleanly)
{
    learn("bandGain1", 7); // B
    learn("bandGain0", 10); // A

    // A takes the controller that B holds, so two old bindings must go: A's to controller 10 and
    // B's to controller 7.
    midiLearn().setLearnTarget("bandGain0");
    process({ cc(7, 0) });

    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), 7);
    EXPECT_EQ(midiLearn().getCCForParam("bandGain1"), -1);

    // Kept to show that controller 7 at 127, which now drives A to 24, no longer reaches B.
    const float gainB = plain("bandGain1");
    process({ cc(10, 127) });
    EXPECT_EQ(plain("bandGain0"), 0.0f) << "controller 10 is free";

    process({ cc(7, 127) });
    EXPECT_EQ(plain("bandGain0"), 24.0f);
    EXPECT_EQ(plain("bandGain1"), gainB);

    // Controller 10 can be learned again by another parameter without disturbing A.
    learn("bandGain2", 10);
    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), 7);
}

TEST_F(MidiLearn, ClearingEndsLearningAndFreesTheController)
{
    learn("bandGain0", 5);
    // The parameter is now both bound and waiting to learn, and the one clearMapping call has to
    // end both.
    midiLearn().setLearnTarget("bandGain0");
    midiLearn().clearMapping("bandGain0");
    EXPECT_EQ(midiLearn().getLearnTarget(), juce::String());
    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), -1);

    process({ cc(5, 127) });
    EXPECT_EQ(plain("bandGain0"), 0.0f);

    learn("bandGain1", 6);
    learn("bandGain2", 8);
    // This target has no binding yet, so clearing all mappings must also drop a learn that is
    // merely pending.
    midiLearn().setLearnTarget("bandGain3");
    midiLearn().clearAllMappings();
    EXPECT_EQ(midiLearn().getLearnTarget(), juce::String());
    EXPECT_EQ(midiLearn().getCCForParam("bandGain1"), -1);
    EXPECT_EQ(midiLearn().getCCForParam("bandGain2"), -1);

    midiLearn().setLearnTarget("bandGain3");
    midiLearn().cancelLearn();
    // With the learn cancelled, the next controller to arrive must not be bound.
    process({ cc(9, 127) });
    EXPECT_EQ(midiLearn().getCCForParam("bandGain3"), -1);
}

TEST_F(MidiLearn, NonControllerMessagesNeitherBindNorMove)
{
    // The bytes of a controller change, controller 20 to 127 on channel 1, but carried as system
    // exclusive data. The notes and the program change use number 20 as well, so a reader that
    // ignored the message type would bind or move controller 20.
    const juce::uint8 sysexData[] = { 0xB0, 20, 127 };
    const juce::MidiMessage others[] = {
        juce::MidiMessage::noteOn(1, 20, (juce::uint8) 127),
        juce::MidiMessage::noteOff(1, 20, (juce::uint8) 127),
        juce::MidiMessage::aftertouchChange(1, 20, 127),
        juce::MidiMessage::pitchWheel(1, 16383),
        juce::MidiMessage::channelPressureChange(1, 127),
        juce::MidiMessage::programChange(1, 20),
        juce::MidiMessage::createSysExMessage(sysexData, (int) sizeof sysexData),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage::midiStart(),
    };

    // First pass, with a target waiting: each message goes through both the block and the device
    // path, and neither may use up the target.
    midiLearn().setLearnTarget("bandGain0");
    for (const auto& message : others)
    {
        process({ message });
        midiLearn().handleIncomingMidiMessage(nullptr, message);
    }
    EXPECT_EQ(midiLearn().getLearnTarget(), "bandGain0");
    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), -1);

    // The target is still waiting from the first pass, so this real controller change binds it,
    // and the second pass runs against a live binding to controller 20.
    process({ cc(20, 0) });
    ASSERT_EQ(midiLearn().getCCForParam("bandGain0"), 20);
    for (const auto& message : others)
    {
        process({ message });
        midiLearn().handleIncomingMidiMessage(nullptr, message);
    }
    // The learning message moved nothing, so the gain is still 0; a message mistaken for
    // controller 20 at 127 would have made it 24.
    EXPECT_EQ(plain("bandGain0"), 0.0f);
}

TEST_F(MidiLearn, DeviceMessagesLearnAndApplyWithoutADevice)
{
    // This machine lists no MIDI input device: opening them again must leave a working manager.
    midiLearn().openMidiInputs();
    midiLearn().openMidiInputs();

    midiLearn().setLearnTarget("bandGain2");
    // Calls the handler from a second thread, as a device would. The first message binds
    // controller 11 and the second, on another channel, applies it.
    std::thread device([this] {
        midiLearn().handleIncomingMidiMessage(nullptr, cc(11, 90, 3));
        midiLearn().handleIncomingMidiMessage(nullptr, cc(11, 127, 12));
    });
    // Joined before the checks, so both messages have been handled by then.
    device.join();

    EXPECT_EQ(midiLearn().getCCForParam("bandGain2"), 11);
    EXPECT_EQ(plain("bandGain2"), 24.0f);
}

TEST_F(MidiLearn, DeviceMessagesBeforeTheParameterStateIsSetAreIgnored)
{
    // A manager standing alone, not the processor's, so no parameter state has been given to it.
    MidiLearnManager manager;
    manager.openMidiInputs();
    manager.setLearnTarget("bandGain0");
    manager.handleIncomingMidiMessage(nullptr, cc(3, 64));
    // The message must not use up the target: it stays pending and nothing is bound.
    EXPECT_EQ(manager.getLearnTarget(), "bandGain0");
    EXPECT_EQ(manager.getCCForParam("bandGain0"), -1);
}

TEST_F(MidiLearn, LearningAndApplyingAllocateNothingOnTheAudioThread)
{
    // These two bindings are the ones the second step replaces: giving controller 7 to bandGain0
    // takes it from bandGain1 and frees controller 10.
    learn("bandGain1", 7);
    learn("bandGain0", 10);

    // Each step is one block: a fresh binding, a rebinding that replaces two others, and applying.
    const std::pair<const char*, int> steps[] = { { "bandGain2", 12 }, { "bandGain0", 7 }, { nullptr, 7 } };
    for (const auto& [target, controller] : steps)
    {
        SCOPED_TRACE(target != nullptr ? target : "apply");
        if (target != nullptr)
            midiLearn().setLearnTarget(target);

        // The learn target and the MIDI buffer are prepared before the counter exists, since
        // filling the buffer may allocate and only the block's own work is to be counted.
        juce::MidiBuffer midi;
        midi.addEvent(cc(controller, 127), 0);
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 1);
        buffer.clear();

        testsupport::ThreadAllocationCounter counter;
        processor->processBlock(buffer, midi);
        EXPECT_EQ(counter.allocationCount(), 0);
    }

    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), 7);
    EXPECT_EQ(midiLearn().getCCForParam("bandGain1"), -1);
    EXPECT_EQ(midiLearn().getCCForParam("bandGain2"), 12);
    // Comes from the third step alone, as the message that learned controller 7 in the second
    // moves nothing, even at 127.
    EXPECT_EQ(plain("bandGain0"), 24.0f);
}

} // namespace
