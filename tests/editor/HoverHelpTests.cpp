// Hover help without a display: the text shown for the pointer over each kind of control of the
// window (through the content's mouse listener, as the bars and the content call it), the top
// bar's described areas, switching the mode on and off, where the box goes, how a long text wraps,
// that the overlay stays in front and never takes a click, and how the box is drawn.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/HelpBox.h"
#include "editor/HelpTexts.h"
#include "editor/PluginEditor.h"
#include "editor/controls/Palette.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/EditorAccess.h"
#include "editor/support/EditorUserFiles.h"
#include "editor/support/Rendering.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

namespace text = mottleweft::helptext;

// A mouse event of the kind JUCE hands a listener of a parent: `component` is the one under the
// pointer and `position` is in its coordinates.
juce::MouseEvent eventOver(juce::Component& component, juce::Point<int> position)
{
    const auto at = position.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, now, at, now, 0, false);
}

// Clicks "?" as the user does and lets the click arrive.
void clickHelpButton(MottleweftEditorContent& content)
{
    const auto before = content.helpMode;
    content.helpButton.triggerClick();
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return content.helpMode != before; }, 2000));
}

// A processor and its editor window, not put on a display; the settings file and the presets folder
// that the window makes are removed afterwards.
class HoverHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mwtest::removeEditorUserFiles();
        processor = std::make_unique<MottleweftAudioProcessor>();
        editor.reset(static_cast<MottleweftAudioProcessorEditor*>(processor->createEditor()));
        view = std::make_unique<EditorTestAccess>(*editor);
    }

    void TearDown() override
    {
        view.reset();
        editor.reset();
        processor.reset();
        mwtest::removeEditorUserFiles();
    }

    MottleweftEditorContent& content() { return view->content; }

    // The pointer enters `component` and moves to `position` in its coordinates.
    void pointAt(juce::Component& component, juce::Point<int> position)
    {
        content().helpMouseListener.mouseEnter(eventOver(component, position));
        content().helpMouseListener.mouseMove(eventOver(component, position));
    }

    void pointAtCentreOf(juce::Component& component)
    {
        pointAt(component, component.getLocalBounds().getCentre());
    }

    // The text shown now; checks that the overlay shows exactly what the content says it shows.
    juce::String shownText()
    {
        auto& c = content();
        EXPECT_EQ(c.helpOverlay.getBox(), c.helpBox);
        EXPECT_EQ(c.helpOverlay.isShowing(), c.helpText.isNotEmpty());
        EXPECT_EQ(c.helpBox.isEmpty(), c.helpText.isEmpty());
        return c.helpText;
    }

    std::unique_ptr<MottleweftAudioProcessor> processor;
    std::unique_ptr<MottleweftAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> view;
};

// The value box of a knob: the slider's own text-box child.
juce::Component& valueBoxOf(juce::Slider& knob)
{
    for (auto* child : knob.getChildren())
        if (dynamic_cast<juce::Label*>(child) != nullptr)
            return *child;
    ADD_FAILURE() << "the knob has no value box";
    return knob;
}

TEST_F(HoverHelp, PointingAtAControlShowsItsTextOrNothing)
{
    clickHelpButton(content());
    auto& c = content();
    BandStripTestAccess strip0(*c.strips[0]);
    BandStripTestAccess strip3(*c.strips[3]);

    const struct
    {
        const char* name;
        juce::Component& control;
        juce::String expected;
    } cases[] = {
        { "preset box", c.presetBox, text::presetBox },
        { "SAVE", c.saveButton, text::saveButton },
        { "DEL", c.deleteButton, text::deleteButton },
        { "RESET", c.resetButton, text::resetButton },
        { "?", c.helpButton, text::helpButton },
        { "panic", c.panicButton, text::panicButton },
        { "undo", c.undoButton, text::undoButton },
        { "redo", c.redoButton, text::redoButton },
        { "version", c.versionTag, text::versionTag },
        { "tempo", c.bpmLabel, text::bpmLabel },
        { "IN", c.inSlider, text::inSlider },
        { "OUT", c.outSlider, text::outSlider },
        { "MIX", c.mixSlider, text::mixSlider },
        { "LIMIT", c.limitButton, text::limitButton },
        { "analyser", *c.spectrum, text::spectrum },
        { "analyser triangle", c.spectrumToggle, text::spectrumToggle },
        { "BANDS header", c.bandsHeader, text::bandsHeader },
        { "GATE header", c.gateHeader, text::gateHeader },
        { "LFO header", c.lfoHeader, text::lfoHeader },
        // The lookup climbs from a control's part to the control, in every strip alike.
        { "knob value box", valueBoxOf(strip0.coreKnobs[2]),
          "SCATTER - randomizes grain trigger timing for a smeared, granular texture. Right-click to "
          "assign MIDI CC." },
        { "IN value box", valueBoxOf(c.inSlider), text::inSlider },
        { "band 3 depth knob", valueBoxOf(strip3.depthKnobs[2]),
          "MIX - LFO modulation of the granular wet/dry mix. DEPTH knob - right-click to assign MIDI CC." },
        // Undescribed parts show nothing: the walk stops at the bottom bar, at the strip's own
        // background and at the content.
        { "IN label", c.inLabel, {} },
        { "MIX label", c.mixLabel, {} },
        { "bottom bar", view->bottomBar, {} },
        { "strip background", *c.strips[1], {} },
        { "knob caption", strip0.coreLabels[0], {} },
        { "content background", c, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // From a described control first, so that a missing text must also hide the box.
        pointAtCentreOf(c.redoButton);
        pointAtCentreOf(testCase.control);
        EXPECT_EQ(shownText(), testCase.expected);
    }
}

TEST_F(HoverHelp, TheTopBarsTitleBlockAndLogoShowTheirSentences)
{
    clickHelpButton(content());

    const struct
    {
        juce::Point<int> point; // in the top bar's design units
        juce::String expected;
    } cases[] = {
        { { 0, 0 }, text::titleBlock },    { { 179, 43 }, text::titleBlock }, { { 90, 4 }, text::titleBlock },
        { { 810, 0 }, text::logo },        { { 889, 43 }, text::logo },       { { 850, 20 }, text::logo },
        { { 180, 20 }, {} },               { { 809, 20 }, {} },               { { 890, 20 }, {} },
        { { 500, 2 }, {} },                { { 615, 40 }, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.point.toString().toStdString());
        pointAtCentreOf(content().saveButton);
        pointAt(view->topBar, testCase.point);
        EXPECT_EQ(shownText(), testCase.expected);
    }
}

TEST_F(HoverHelp, LeavingAControlHidesTheBoxUntilTheNextMove)
{
    clickHelpButton(content());
    auto& c = content();

    pointAtCentreOf(c.saveButton);
    ASSERT_EQ(shownText(), text::saveButton);
    c.helpMouseListener.mouseExit(eventOver(c.saveButton, {}));
    EXPECT_EQ(shownText(), "");

    // Moving over the same control only moves the box.
    pointAt(*c.spectrum, { 100, 50 });
    const auto first = c.helpBox;
    pointAt(*c.spectrum, { 110, 55 });
    EXPECT_EQ(shownText(), text::spectrum);
    EXPECT_EQ(c.helpBox, first + juce::Point<int>(10, 5));
}

TEST_F(HoverHelp, NothingShowsWhileTheModeIsOffAndTurningItOffHidesTheBox)
{
    auto& c = content();
    pointAtCentreOf(c.saveButton);
    EXPECT_EQ(shownText(), "");

    clickHelpButton(c);
    EXPECT_TRUE(c.helpButton.getToggleState());
    EXPECT_EQ(shownText(), ""); // nothing until the pointer moves
    pointAtCentreOf(c.saveButton);
    ASSERT_EQ(shownText(), text::saveButton);

    clickHelpButton(c);
    EXPECT_FALSE(c.helpMode);
    EXPECT_EQ(shownText(), "");
    EXPECT_TRUE(c.helpOverlay.getBox().isEmpty());

    pointAtCentreOf(c.deleteButton);
    EXPECT_EQ(shownText(), "");

    // On again, the old text does not come back by itself.
    clickHelpButton(c);
    EXPECT_EQ(shownText(), "");
}

TEST(HelpBoxPlacement, OpensBelowRightOrOnTheOtherSideAndStaysInside)
{
    const struct
    {
        const char* name;
        juce::Point<int> pointer, content;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "room below right", { 100, 100 }, { 900, 1000 }, { 116, 120, 200, 60 } },
        { "near the right edge", { 800, 100 }, { 900, 1000 }, { 584, 120, 200, 60 } },
        { "near the bottom", { 100, 950 }, { 900, 1000 }, { 116, 870, 200, 60 } },
        { "near the bottom right corner", { 800, 950 }, { 900, 1000 }, { 584, 870, 200, 60 } },
        { "exactly fitting before the margin", { 680, 916 }, { 900, 1000 }, { 696, 936, 200, 60 } },
        { "one unit past it", { 681, 917 }, { 900, 1000 }, { 465, 837, 200, 60 } },
        { "pointer over the top bar", { 100, -20 }, { 900, 1000 }, { 116, 4, 200, 60 } },
        { "pointer right of the content", { 950, 100 }, { 900, 1000 }, { 696, 120, 200, 60 } },
        { "no room on either side", { 150, 100 }, { 300, 1000 }, { 4, 120, 200, 60 } },
        { "content too small", { 50, 30 }, { 100, 60 }, { 4, 4, 200, 60 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mwPlaceHelpBox(c.pointer, { 200, 60 }, c.content), c.expected);
    }
}

TEST_F(HoverHelp, TheBoxStaysInsideTheContentWherePointerAndTextAre)
{
    clickHelpButton(content());
    auto& c = content();

    for (const auto size : { juce::Point<int>(900, 885), juce::Point<int>(900, 140), juce::Point<int>(200, 80) })
    {
        c.setSize(size.x, size.y);
        for (auto* control : { (juce::Component*) &c.presetBox, (juce::Component*) &c.versionTag })
        {
            for (int y = -60; y <= size.y + 60; y += 23)
                for (int x = -60; x <= size.x + 60; x += 31)
                {
                    c.updateHelpFor(control, { x, y });
                    const auto box = c.helpBox;
                    SCOPED_TRACE(box.toString() + " for the pointer at " + juce::String(x) + ", " + juce::String(y)
                                 + " in " + size.toString());
                    // On an axis where the box fits it lies within 4 units of the edges; where
                    // it does not, it starts 4 units in.
                    if (box.getWidth() <= size.x - 8)
                        ASSERT_TRUE(box.getX() >= 4 && box.getRight() <= size.x - 4);
                    else
                        ASSERT_EQ(box.getX(), 4);
                    if (box.getHeight() <= size.y - 8)
                        ASSERT_TRUE(box.getY() >= 4 && box.getBottom() <= size.y - 4);
                    else
                        ASSERT_EQ(box.getY(), 4);
                }
        }
    }
}

TEST_F(HoverHelp, ALongTextWrapsIntoBalancedLinesWithinTheMaximumWidth)
{
    clickHelpButton(content());
    auto& c = content();

    pointAtCentreOf(c.resetButton);
    EXPECT_EQ(c.helpLayout.getNumLines(), 1);
    EXPECT_LT(c.helpLayout.getWidth(), 280.0f);

    const struct
    {
        juce::Component& control;
        bool balanced; // whether some width from 280 down to 140 gives two last lines within 10 %
    } cases[] = { { c.panicButton, true }, { c.limitButton, true }, { c.versionTag, false } };

    for (const auto& testCase : cases)
    {
        pointAtCentreOf(testCase.control);
        SCOPED_TRACE(c.helpText.toStdString());
        const auto& layout = c.helpLayout;
        ASSERT_GE(layout.getNumLines(), 2);
        EXPECT_LE(layout.getWidth(), 280.0f);
        for (int i = 0; i < layout.getNumLines(); ++i)
            EXPECT_LE(layout.getLine(i).getLineBoundsX().getLength(), 280.0f);

        // Set at the full width, the panic text's last line would be little more than half as long
        // as the one before it.
        if (testCase.balanced)
        {
            const auto last = layout.getLine(layout.getNumLines() - 1).getLineBoundsX().getLength();
            const auto previous = layout.getLine(layout.getNumLines() - 2).getLineBoundsX().getLength();
            EXPECT_NEAR(last / previous, 1.0f, 0.1f);
        }

        // The box holds the text with 9 units on each side.
        EXPECT_EQ(c.helpBox.getWidth(), (int) std::ceil(layout.getWidth()) + 18);
        EXPECT_EQ(c.helpBox.getHeight(), (int) std::ceil(layout.getHeight()) + 18);
    }
}

TEST_F(HoverHelp, TheOverlayCoversTheContentInFrontAndNeverTakesAClick)
{
    clickHelpButton(content());
    auto& c = content();

    // A child added later (as the scroll thumb is) does not come in front of the overlay.
    juce::Component later;
    c.addAndMakeVisible(later);
    c.resized();
    EXPECT_EQ(c.helpOverlay.getBounds(), c.getLocalBounds());
    EXPECT_EQ(c.getChildren().getLast(), &c.helpOverlay);

    // Show the box over the first strip's controls, then look at what a click there would hit.
    BandStripTestAccess strip(*c.strips[0]);
    const auto knobCentre = c.getLocalPoint(&strip.coreKnobs[0], strip.coreKnobs[0].getLocalBounds().getCentre());
    c.updateHelpFor(&c.presetBox, knobCentre - juce::Point<int>(16, 20) - juce::Point<int>(5, 5));
    ASSERT_TRUE(c.helpBox.contains(knobCentre));

    for (const auto& point : { knobCentre, c.helpBox.getCentre(), c.helpBox.getTopLeft() + juce::Point<int>(2, 2) })
    {
        auto* hit = c.getComponentAt(point);
        EXPECT_NE(hit, &c.helpOverlay);
        EXPECT_NE(hit, nullptr);
    }
    EXPECT_TRUE(c.getComponentAt(knobCentre) == &strip.coreKnobs[0]
                || strip.coreKnobs[0].isParentOf(c.getComponentAt(knobCentre)));
    c.removeChildComponent(&later);
}

// The overlay alone, drawing a one-line text in a box.
class HelpOverlayPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        overlay.setSize(320, 160);
        mwLayOutHelpText(layout, "Band name.");
    }

    HelpTooltipOverlay overlay;
    juce::TextLayout layout;
    const juce::Rectangle<int> box { 40, 50, 180, 60 };
};

TEST_F(HelpOverlayPicture, DrawsAPanelWithABandColouredOutlineAndTheText)
{
    overlay.show(box, &layout);
    const auto image = mwtest::renderComponent(overlay);
    mwtest::saveTestImage(image, "HoverHelpBox");

    const auto outline = mwtest::over(bandColours[0].withAlpha((juce::uint8) 0x8c), bgPanel);
    const struct
    {
        const char* where;
        juce::Point<int> pixel;
        juce::Colour expected;
    } pixels[] = {
        { "inside, away from the text", { 200, 100 }, bgPanel },
        { "left edge", { 40, 80 }, outline },
        { "right edge", { 219, 80 }, outline },
        { "top edge", { 120, 50 }, outline },
        { "bottom edge", { 120, 109 }, outline },
        { "just outside", { 39, 80 }, juce::Colours::transparentBlack },
        { "far outside", { 5, 5 }, juce::Colours::transparentBlack },
    };
    for (const auto& p : pixels)
    {
        SCOPED_TRACE(p.where);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(p.pixel.x, p.pixel.y), p.expected), 8);
    }

    // The text starts 9 units in from the box's corner, in the text colour.
    const juce::Rectangle<int> textArea(49, 59, (int) std::ceil(layout.getWidth()), (int) std::ceil(layout.getHeight()));
    EXPECT_GT(mwtest::countPixelsUnlike(image, textArea, bgPanel), 20);
    EXPECT_EQ(mwtest::countPixelsUnlike(image, { 42, 56, 6, 48 }, bgPanel), 0);
    EXPECT_LE(mwtest::nearestDistance(image, textArea.getCentre().toFloat(), 12.0f, textColour), 40);
}

TEST_F(HelpOverlayPicture, DrawsNothingWithoutABoxOrAText)
{
    for (const auto& shown : { std::make_pair(box, (const juce::TextLayout*) nullptr),
                               std::make_pair(juce::Rectangle<int>(), (const juce::TextLayout*) &layout),
                               std::make_pair(box.withHeight(0), (const juce::TextLayout*) &layout) })
    {
        overlay.show(shown.first, shown.second);
        EXPECT_FALSE(overlay.isShowing());
        const auto image = mwtest::renderComponent(overlay);
        EXPECT_EQ(mwtest::countPixelsUnlike(image, image.getBounds(), juce::Colours::transparentBlack, 0), 0);
    }

    // Shown and then hidden again.
    overlay.show(box, &layout);
    overlay.show({}, nullptr);
    const auto image = mwtest::renderComponent(overlay);
    EXPECT_EQ(mwtest::countPixelsUnlike(image, image.getBounds(), juce::Colours::transparentBlack, 0), 0);
}

} // namespace
