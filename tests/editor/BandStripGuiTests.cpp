// A band strip on a real display: the division menu from a right click or a Ctrl click on a
// division field, drawn in the editor's look, a chosen division and its undo, the double click
// that opens a field's editor for typing, typing itself, dragging, the MIDI-learn menu of the
// strip's knobs and the pulsing ring of a knob that waits for a controller.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/Palette.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/LiveDisplay.h"
#include "editor/support/Rendering.h"
#include "editor/support/ScreenGrab.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"

namespace
{

class BandStripOnScreen : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    MottleweftLookAndFeel lookAndFeel;
    juce::Component content;
    std::unique_ptr<BandStrip> strip;
    std::unique_ptr<BandStripTestAccess> view;
    std::unique_ptr<mwtest::TestWindow> window;

    void SetUp() override
    {
        content.setLookAndFeel(&lookAndFeel);
        content.setSize(235, 609);

        strip = std::make_unique<BandStrip>(processor, 1, processor.apvts);
        view = std::make_unique<BandStripTestAccess>(*strip);
        strip->lfoVisible = false;
        strip->setLfoChildrenVisible(false);
        content.addAndMakeVisible(*strip);
        strip->setBounds(10, 10, 215, BandStrip::naturalHeight(true, true, false));

        window = std::make_unique<mwtest::TestWindow>(content, juce::Point<int>(100, 60));
        ASSERT_TRUE(window->isReady())
            << "no X display with a window manager: run under scripts/with-xvfb.sh";
    }

    void TearDown() override
    {
        window.reset();
        view.reset();
        strip.reset();
        content.setLookAndFeel(nullptr);
    }

    float plainValue(const juce::String& id) { return processor.apvts.getRawParameterValue(id)->load(); }

    void setPlain(const juce::String& id, float value)
    {
        auto& p = *processor.apvts.getParameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    static juce::Point<int> centreOf(juce::Component& c) { return c.getScreenBounds().getCentre(); }

    static juce::Label& textBox(juce::Slider& field)
    {
        for (auto* child : field.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return *label;
        throw std::logic_error("field without a text box");
    }

    static bool isTicked(const juce::String& text)
    {
        auto* item = mwtest::findOpenMenuItem(text);
        return item != nullptr && item->getAccessibilityHandler()->getCurrentState().isChecked();
    }
};

std::vector<mwtest::ShownMenuItem> divisionItems()
{
    std::vector<mwtest::ShownMenuItem> items;
    for (const auto* label : { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" })
        items.push_back({ label, true });
    return items;
}

} // namespace

TEST_F(BandStripOnScreen, RightClickOrCtrlClickOnEitherFieldOpensTheDivisionMenu)
{
    ASSERT_TRUE(mwtest::clickOpensMenu(centreOf(view->gateDivNum), 3));
    EXPECT_EQ(mwtest::openMenuItems(), divisionItems());
    EXPECT_TRUE(isTicked("1/4")); // the gate's default is 1/4
    EXPECT_FALSE(isTicked("1/8"));
    // In the editor's look (the field's own, which derives from it), not in JUCE's default one.
    EXPECT_EQ(&mwtest::findOpenMenu()->getLookAndFeel(), &view->gateDivNum.getLookAndFeel());
    EXPECT_NE(dynamic_cast<MottleweftLookAndFeel*>(&mwtest::findOpenMenu()->getLookAndFeel()), nullptr);
    mwtest::closeMenus();

    ASSERT_TRUE(mwtest::clickOpensMenu(centreOf(view->gateDivDen), 1, { "ctrl" }));
    EXPECT_EQ(mwtest::openMenuItems(), divisionItems());
    mwtest::closeMenus();

    // A plain click opens nothing and leaves the value where it was.
    EXPECT_FALSE(mwtest::clickOpensMenu(centreOf(view->gateDivDen), 1));
    EXPECT_EQ(plainValue("gateSyncDen1"), 4.0f);
}

TEST_F(BandStripOnScreen, ChosenDivisionIsOneUndoStep)
{
    setPlain("grainSyncNum1", 3.0f);
    setPlain("grainSyncDen1", 4.0f);
    processor.apvts.copyState(); // the parameters reach the tree inside the current undo step
    processor.undoManager.beginNewTransaction();

    ASSERT_TRUE(mwtest::clickOpensMenu(centreOf(view->grainDivDen), 3));
    for (const auto* label : { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" })
        EXPECT_FALSE(isTicked(label)) << label;
    ASSERT_TRUE(mwtest::chooseMenuItem("1/8T"));
    EXPECT_EQ(plainValue("grainSyncNum1"), 1.0f);
    EXPECT_EQ(plainValue("grainSyncDen1"), 12.0f);
    EXPECT_EQ(textBox(view->grainDivDen).getText(), "12");

    processor.apvts.copyState();
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Sync division");
    ASSERT_TRUE(processor.undoManager.undo());
    EXPECT_EQ(plainValue("grainSyncNum1"), 3.0f);
    EXPECT_EQ(plainValue("grainSyncDen1"), 4.0f);
}

TEST_F(BandStripOnScreen, ChoiceAfterTheStripIsGoneDoesNothing)
{
    ASSERT_TRUE(mwtest::clickOpensMenu(centreOf(view->gateDivNum), 3));
    view.reset();
    strip.reset();
    ASSERT_TRUE(mwtest::chooseMenuItem("1/16"));
    EXPECT_EQ(plainValue("gateSyncDen1"), 4.0f);
}

// With the framework's attachment alone, a double-click also returned the field to its default.
TEST_F(BandStripOnScreen, DoubleClickOpensTheEditorAndKeepsTheValue)
{
    setPlain("gateSyncDen1", 7.0f);
    ASSERT_TRUE(mwtest::movePointerTo(centreOf(view->gateDivDen)));
    ASSERT_TRUE(mwtest::xdotool({ "click", "--repeat", "2", "--delay", "80", "1" }));
    auto& box = textBox(view->gateDivDen);
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return box.isBeingEdited(); }, mwtest::effectWaitMs));
    EXPECT_EQ(plainValue("gateSyncDen1"), 7.0f);

    // Typing takes two digits at most and no letters; Return applies the value.
    auto* editor = box.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    mwtest::KeysHandedTo typed(*editor);
    ASSERT_TRUE(mwtest::xdotool({ "type", "--delay", "30", "9x35" }));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return typed.keys.size() == 4; }, mwtest::effectWaitMs))
        << typed.keys.size();
    ASSERT_EQ(box.getCurrentTextEditor(), editor);
    EXPECT_EQ(editor->getText(), "93");

    // While the text is being edited, a right click belongs to the editor, not to the menu.
    EXPECT_TRUE(mwtest::clickAt(centreOf(view->gateDivDen), 3));
    testsupport::pumpPostedMessages();
    for (const auto& item : mwtest::openMenuItems())
        EXPECT_NE(item.text, "1/8T");
    mwtest::closeMenus();

    ASSERT_TRUE(mwtest::xdotool({ "key", "Return" }));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return !box.isBeingEdited(); }, mwtest::effectWaitMs));
    EXPECT_EQ(plainValue("gateSyncDen1"), 93.0f);
}

TEST_F(BandStripOnScreen, VerticalDragIsRelativeOver300Pixels)
{
    setPlain("gateSyncNum1", 10.0f);
    const auto start = centreOf(view->gateDivNum);
    std::vector<juce::Point<int>> path;
    for (int step = 1; step <= 5; ++step)
        path.push_back(start - juce::Point<int>(0, 30 * step));
    // Pressing does not jump to the pointer.
    ASSERT_TRUE(mwtest::dragAlong(start, path, [&] { EXPECT_EQ(plainValue("gateSyncNum1"), 10.0f); }));

    // 150 pixels up: half of the 98 steps of the range.
    EXPECT_NEAR(plainValue("gateSyncNum1"), 10.0f + 49.0f, 1.0f);
}

TEST_F(BandStripOnScreen, KnobsOfTheStripOfferMidiLearnAndButtonsDoNot)
{
    auto& knob = view->gateKnobs[2];
    const auto dialArea = knob.getLookAndFeel().getSliderLayout(knob).sliderBounds;
    const auto dial = knob.localPointToGlobal(dialArea.getCentre());
    ASSERT_TRUE(mwtest::clickOpensMenu(dial, 3));
    ASSERT_TRUE(mwtest::chooseMenuItem("Assign MIDI CC"));
    EXPECT_EQ(processor.midiLearn.getLearnTarget(), "gateRelease1");

    EXPECT_FALSE(mwtest::clickOpensMenu(centreOf(view->freezeButton), 3));
}

// The content's timer asks the strip to follow the learn state every 33 ms; here a timer of the
// test does.
struct KnobMarksTicker : juce::Timer
{
    explicit KnobMarksTicker(BandStrip& s) : strip(s) { startTimer(33); }
    ~KnobMarksTicker() override { stopTimer(); }
    void timerCallback() override { strip.repaintKnobs(); }

    BandStrip& strip;
};

// While a knob waits for a controller its ring pulses on the display, between 0.7 opacity and none,
// also where it reaches past the knob.
TEST_F(BandStripOnScreen, LearningRingPulsesOnTheDisplay)
{
    auto& knob = view->centerKnob;
    const auto dial = knob.getLookAndFeel().getSliderLayout(knob).sliderBounds.toFloat();
    const auto radius = juce::jmin(dial.getWidth(), dial.getHeight()) * 0.42f + 5.0f;
    const auto leftmost = knob.localPointToGlobal(dial.getCentre() - juce::Point<float>(radius, 0.0f));
    ASSERT_FALSE(knob.getScreenBounds().toFloat().contains(leftmost));
    const auto area = juce::Rectangle<int>(7, 7).withCentre(leftmost.roundToInt());
    const auto strongest = mwtest::over(bandColours[1].withAlpha(0.7f), bgPanel);

    processor.midiLearn.setLearnTarget("bandCenter1");
    KnobMarksTicker ticker(*strip);
    const auto ringShows = [&](juce::Colour expected)
    {
        return testsupport::pumpMessagesUntil(
            [&]
            {
                const auto grab = mwtest::grabScreen(area);
                return grab.isValid() && mwtest::nearestDistance(grab, { 3.0f, 3.0f }, 1.5f, expected) <= 16;
            },
            mwtest::effectWaitMs);
    };
    EXPECT_TRUE(ringShows(strongest)) << "the ring never shows at its strongest";
    EXPECT_TRUE(ringShows(bgPanel)) << "the ring never fades";
    EXPECT_TRUE(ringShows(strongest)) << "the ring does not come back";
}
