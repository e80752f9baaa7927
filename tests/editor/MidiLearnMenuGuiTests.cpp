// A knob's MIDI-learn menu on a real display: opened by a right click on the dial, chosen with the
// pointer, and what each choice does to the processor's MIDI-learn manager.

#include <memory>

#include <gtest/gtest.h>

#include "editor/controls/KnobRightClickListener.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/MwKnob.h"
#include "editor/support/LiveDisplay.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"

namespace
{

using mwtest::ShownMenuItem;

class MidiLearnMenu : public ::testing::Test
{
protected:
    const juce::String paramId { "grainSize2" };
    const juce::String otherId { "bandGain0" };

    MottleweftAudioProcessor processor;
    MidiLearnManager& manager = processor.midiLearn;
    MottleweftLookAndFeel lookAndFeel;
    juce::Component content;
    std::unique_ptr<MwKnob> knob;
    std::unique_ptr<KnobRightClickListener> listener;
    std::unique_ptr<mwtest::TestWindow> window;

    void SetUp() override
    {
        content.setLookAndFeel(&lookAndFeel);
        content.setSize(240, 200);

        knob = std::make_unique<MwKnob>(juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
        knob->setTextBoxStyle(juce::Slider::TextBoxBelow, false, 48, 16);
        knob->setBounds(80, 40, 80, 96);
        content.addAndMakeVisible(*knob);

        listener = std::make_unique<KnobRightClickListener>(paramId, manager);
        knob->addMouseListener(listener.get(), false);

        window = std::make_unique<mwtest::TestWindow>(content, juce::Point<int>(200, 150));
        ASSERT_TRUE(window->isReady())
            << "no X display with a window manager: run under scripts/with-xvfb.sh";
    }

    void TearDown() override
    {
        window.reset();
        removeKnob();
        content.setLookAndFeel(nullptr);
    }

    void removeKnob()
    {
        if (knob != nullptr)
            knob->removeMouseListener(listener.get());
        knob.reset();
        listener.reset();
    }

    // Binds controller `cc` to `id` the way a learning knob does.
    void bind(int cc, const juce::String& id)
    {
        manager.setLearnTarget(id);
        manager.handleCC(cc, 0, processor.apvts);
    }

    juce::Point<int> onScreen(juce::Rectangle<int> knobArea) const
    {
        return knob->localPointToGlobal(knobArea.getCentre());
    }

    juce::Point<int> dialCentre() const
    {
        return onScreen(knob->getLookAndFeel().getSliderLayout(*knob).sliderBounds);
    }

    // Clicks and waits up to `waitMilliseconds` for a menu. A press opens its menu while JUCE
    // handles it, so half a second is plenty to tell that no menu comes.
    bool clickOpensMenu(int button, juce::Point<int> where, const juce::StringArray& heldKeys = {},
                        int waitMilliseconds = 500)
    {
        EXPECT_TRUE(mwtest::clickAt(where, button, heldKeys));
        return testsupport::pumpMessagesUntil([] { return mwtest::findOpenMenu() != nullptr; },
                                              waitMilliseconds);
    }

    bool openMenu() { return clickOpensMenu(3, dialCentre(), {}, 3000); }

    // Clicks the item showing `text` and waits until the menu has closed and its result arrived.
    void choose(const juce::String& text)
    {
        auto* item = mwtest::findOpenMenuItem(text);
        ASSERT_NE(item, nullptr) << text;
        ASSERT_TRUE(mwtest::movePointerTo(item->getScreenBounds().getCentre()));
        // JUCE's menu takes a button release as a choice only 250 ms after it opened.
        testsupport::pumpMessagesFor(300);
        ASSERT_TRUE(mwtest::clickAt(item->getScreenBounds().getCentre(), 1));
        ASSERT_TRUE(testsupport::pumpMessagesUntil([] { return mwtest::findOpenMenu() == nullptr; }, 3000));
        testsupport::pumpMessagesFor(50);
    }
};

} // namespace

TEST_F(MidiLearnMenu, AssignMakesTheKnobTheLearnTarget)
{
    ASSERT_TRUE(openMenu());
    const std::vector<ShownMenuItem> expected { { "Assign MIDI CC", true },
                                                { "Clear All MIDI Assignments", true } };
    EXPECT_EQ(mwtest::openMenuItems(), expected);

    choose("Assign MIDI CC");
    EXPECT_EQ(manager.getLearnTarget(), paramId);
}

TEST_F(MidiLearnMenu, AssignTakesLearningOverFromAnotherKnob)
{
    manager.setLearnTarget(otherId);
    ASSERT_TRUE(openMenu());
    choose("Assign MIDI CC");
    EXPECT_EQ(manager.getLearnTarget(), paramId);
}

TEST_F(MidiLearnMenu, ClearRemovesOnlyThisKnobsController)
{
    bind(7, paramId);
    bind(9, otherId);
    ASSERT_TRUE(openMenu());
    const std::vector<ShownMenuItem> expected { { "CC 7 assigned", false },
                                                { "Assign MIDI CC", true },
                                                { "Clear CC Assignment", true },
                                                { "Clear All MIDI Assignments", true } };
    EXPECT_EQ(mwtest::openMenuItems(), expected);

    choose("Clear CC Assignment");
    EXPECT_EQ(manager.getCCForParam(paramId), -1);
    EXPECT_EQ(manager.getCCForParam(otherId), 9);
}

TEST_F(MidiLearnMenu, ClearAllRemovesEveryController)
{
    bind(7, paramId);
    bind(9, otherId);
    ASSERT_TRUE(openMenu());
    choose("Clear All MIDI Assignments");
    EXPECT_EQ(manager.getCCForParam(paramId), -1);
    EXPECT_EQ(manager.getCCForParam(otherId), -1);
    EXPECT_TRUE(manager.getLearnTarget().isEmpty());
}

TEST_F(MidiLearnMenu, CancelEndsLearning)
{
    bind(7, paramId);
    manager.setLearnTarget(paramId);
    ASSERT_TRUE(openMenu());
    const std::vector<ShownMenuItem> expected { { "Waiting for CC input...", false }, { "Cancel", true } };
    EXPECT_EQ(mwtest::openMenuItems(), expected);

    choose("Cancel");
    EXPECT_TRUE(manager.getLearnTarget().isEmpty());
    EXPECT_EQ(manager.getCCForParam(paramId), 7);
}

TEST_F(MidiLearnMenu, DismissingChangesNothing)
{
    bind(7, paramId);
    manager.setLearnTarget(otherId);
    ASSERT_TRUE(openMenu());

    testsupport::pumpMessagesFor(300); // past the moment in which the menu ignores the pointer's buttons
    ASSERT_TRUE(mwtest::clickAt(content.localPointToGlobal(juce::Point<int>(10, 190)), 1));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([] { return mwtest::findOpenMenu() == nullptr; }, 3000));
    testsupport::pumpMessagesFor(50);

    EXPECT_EQ(manager.getCCForParam(paramId), 7);
    EXPECT_EQ(manager.getLearnTarget(), otherId);
}

TEST_F(MidiLearnMenu, OnlyARightPressOnTheDialOpensTheMenu)
{
    EXPECT_FALSE(clickOpensMenu(1, dialCentre()));
    EXPECT_FALSE(clickOpensMenu(1, dialCentre(), { "ctrl" }));
    EXPECT_FALSE(clickOpensMenu(3, onScreen(knob->getLookAndFeel().getSliderLayout(*knob).textBoxBounds)));
    mwtest::closeMenus();

    EXPECT_TRUE(openMenu());
}

TEST_F(MidiLearnMenu, ChoiceAfterTheKnobIsGoneDoesNothing)
{
    ASSERT_TRUE(openMenu());
    removeKnob();
    choose("Assign MIDI CC");
    EXPECT_TRUE(manager.getLearnTarget().isEmpty());
}
