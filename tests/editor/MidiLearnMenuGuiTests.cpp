// A knob's MIDI-learn menu on a real display: opened by a right click on the dial, drawn in the
// editor's look, chosen with the pointer, and what each choice does to the processor's MIDI-learn
// manager.

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "editor/controls/KnobRightClickListener.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/MwKnob.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"
#include "editor/support/LiveDisplay.h"
#include "editor/support/Rendering.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"

namespace
{

using mwtest::ShownMenuItem;

// The smallest rectangle holding every pixel of `area` that differs from `background` by more than
// a faint edge does.
juce::Rectangle<int> inkBounds(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    juce::Rectangle<int> ink;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (mwtest::colourDistance(image.getPixelAt(x, y), background) > 60)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({ x, y, 1, 1 });
    return ink;
}

// The colour that most pixels of `image` have.
juce::Colour commonestColour(const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB()];
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    return juce::Colour(commonest->first);
}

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

    bool openMenu() { return mwtest::clickOpensMenu(dialCentre(), 3); }
};

} // namespace

TEST_F(MidiLearnMenu, AssignMakesTheKnobTheLearnTarget)
{
    ASSERT_TRUE(openMenu());
    const std::vector<ShownMenuItem> expected { { "Assign MIDI CC", true },
                                                { "Clear All MIDI Assignments", true } };
    EXPECT_EQ(mwtest::openMenuItems(), expected);

    ASSERT_TRUE(mwtest::chooseMenuItem("Assign MIDI CC"));
    EXPECT_EQ(manager.getLearnTarget(), paramId);
}

// The editor's menus carry its look: the panel background, and the menu text in the palette's text
// colour, set in Verdana 10 with the editor's kerning (JUCE's default look draws a blue-grey menu
// in a 17-pixel font).
TEST_F(MidiLearnMenu, MenuIsDrawnInTheEditorsLook)
{
    ASSERT_TRUE(openMenu());
    auto* menu = mwtest::findOpenMenu();
    const juce::String text = "Clear All MIDI Assignments";
    auto* item = mwtest::findOpenMenuItem(text);
    ASSERT_NE(item, nullptr);
    const auto picture = mwtest::renderComponent(*menu);
    mwtest::saveTestImage(picture, "midi-learn-menu");

    EXPECT_EQ(commonestColour(picture), bgPanel);

    // The last item lies away from the pointer, so it is not highlighted.
    // Within the menu's frame.
    const auto itemArea = menu->getLocalArea(item, item->getLocalBounds()).getIntersection(menu->getLocalBounds().reduced(3));
    const auto shown = inkBounds(picture, itemArea, bgPanel);
    ASSERT_FALSE(shown.isEmpty());
    // The text is #f7f7f7 over the panel: it comes near that colour and nowhere goes past it.
    int nearestToText = 255;
    int brightestChannel = 0;
    for (int y = shown.getY(); y < shown.getBottom(); ++y)
        for (int x = shown.getX(); x < shown.getRight(); ++x)
        {
            const auto pixel = picture.getPixelAt(x, y);
            nearestToText = std::min(nearestToText, mwtest::colourDistance(pixel, textColour));
            brightestChannel = std::max({ brightestChannel, (int) pixel.getRed(), (int) pixel.getGreen(),
                                          (int) pixel.getBlue() });
        }
    EXPECT_LE(nearestToText, 24);
    EXPECT_LE(brightestChannel, (int) textColour.getRed() + 1);

    // JUCE makes an item 1.3 times the menu font high and sets its text in that font shrunk to fit
    // the item less a pixel above and below: for Verdana 10, 13-pixel items with text 11 / 1.3
    // high. The reference is that text in the same colours.
    EXPECT_EQ(item->getHeight(), 13);
    const auto textHeight = (float) (item->getHeight() - 2) / 1.3f;
    juce::Image reference(juce::Image::ARGB, itemArea.getWidth() * 2, itemArea.getHeight() * 2, true,
                          juce::SoftwareImageType());
    {
        juce::Graphics g(reference);
        g.fillAll(bgPanel);
        g.setColour(textColour);
        g.setFont(mwVerdanaFont(10.0f).withExtraKerningFactor(0.08f).withHeight(textHeight));
        g.drawSingleLineText(text, 4, itemArea.getHeight());
    }
    const auto expected = inkBounds(reference, reference.getBounds(), bgPanel);
    EXPECT_NEAR(shown.getHeight(), expected.getHeight(), 1) << "text " << shown.toString().toStdString()
                                                            << ", Verdana " << expected.toString().toStdString();
    EXPECT_NEAR(shown.getWidth(), expected.getWidth(), 2) << "text " << shown.toString().toStdString()
                                                          << ", Verdana " << expected.toString().toStdString();
}

TEST_F(MidiLearnMenu, AssignTakesLearningOverFromAnotherKnob)
{
    manager.setLearnTarget(otherId);
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(mwtest::chooseMenuItem("Assign MIDI CC"));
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

    ASSERT_TRUE(mwtest::chooseMenuItem("Clear CC Assignment"));
    EXPECT_EQ(manager.getCCForParam(paramId), -1);
    EXPECT_EQ(manager.getCCForParam(otherId), 9);
}

TEST_F(MidiLearnMenu, ClearAllRemovesEveryController)
{
    bind(7, paramId);
    bind(9, otherId);
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(mwtest::chooseMenuItem("Clear All MIDI Assignments"));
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

    ASSERT_TRUE(mwtest::chooseMenuItem("Cancel"));
    EXPECT_TRUE(manager.getLearnTarget().isEmpty());
    EXPECT_EQ(manager.getCCForParam(paramId), 7);
}

TEST_F(MidiLearnMenu, DismissingChangesNothing)
{
    bind(7, paramId);
    manager.setLearnTarget(otherId);
    ASSERT_TRUE(openMenu());

    // A click beside the menu closes it, and its result arrives a moment later.
    ASSERT_TRUE(mwtest::clickAt(content.localPointToGlobal(juce::Point<int>(10, 190)), 1));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([] { return mwtest::findOpenMenu() == nullptr; }, mwtest::effectWaitMs));
    testsupport::pumpPostedMessages();

    EXPECT_EQ(manager.getCCForParam(paramId), 7);
    EXPECT_EQ(manager.getLearnTarget(), otherId);
}

TEST_F(MidiLearnMenu, OnlyARightPressOnTheDialOpensTheMenu)
{
    EXPECT_FALSE(mwtest::clickOpensMenu(dialCentre(), 1));
    EXPECT_FALSE(mwtest::clickOpensMenu(dialCentre(), 1, { "ctrl" }));
    EXPECT_FALSE(mwtest::clickOpensMenu(onScreen(knob->getLookAndFeel().getSliderLayout(*knob).textBoxBounds), 3));
    mwtest::closeMenus();

    EXPECT_TRUE(openMenu());
}

TEST_F(MidiLearnMenu, ChoiceAfterTheKnobIsGoneDoesNothing)
{
    ASSERT_TRUE(openMenu());
    removeKnob();
    ASSERT_TRUE(mwtest::chooseMenuItem("Assign MIDI CC"));
    EXPECT_TRUE(manager.getLearnTarget().isEmpty());
}
