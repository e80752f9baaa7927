// Folding and opening the body's four sections: what a press on a section control changes (body
// height, strips, header places, the window's height), where the flags are kept (the processor's
// tree as integers, outside the undo history, and the settings file that a new processor reads),
// re-reading them for a preset, and how the controls look.

#include <memory>

#include <gtest/gtest.h>

#include "editor/CollapseControl.h"
#include "editor/MottleweftEditorContent.h"
#include "editor/controls/Palette.h"
#include "editor/support/EditorAccess.h"
#include "editor/support/EditorUserFiles.h"
#include "editor/support/Rendering.h"
#include "editor/support/ScrollTestSupport.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

using mwtest::mouseEventOn;

// One section: its control in a content, its flag and its key.
struct SectionRef
{
    const char* key;
    CollapseControl MottleweftEditorContent::*control;
    bool MottleweftEditorContent::*flag;
    int removedUnits; // what folding it takes from the body
};

const SectionRef sections[] = {
    { "uiSpectrumExpanded", &MottleweftEditorContent::spectrumToggle, &MottleweftEditorContent::spectrumExpanded,
      112 },
    { "uiBandsExpanded", &MottleweftEditorContent::bandsHeader, &MottleweftEditorContent::bandsExpanded, 404 },
    { "uiGateExpanded", &MottleweftEditorContent::gateHeader, &MottleweftEditorContent::gateExpanded, 125 },
    { "uiLfoExpanded", &MottleweftEditorContent::lfoHeader, &MottleweftEditorContent::lfoExpanded, 767 },
};

// Each test starts without a settings file and leaves none behind; the processor is made after
// the clean-up, since it reads the file when it is built.
class CollapseSections : public ::testing::Test
{
protected:
    std::unique_ptr<MottleweftAudioProcessor> processor;
    std::unique_ptr<MottleweftEditorContent> content;

    void SetUp() override
    {
        mwtest::removeEditorUserFiles();
        processor = std::make_unique<MottleweftAudioProcessor>();
        content = std::make_unique<MottleweftEditorContent>(*processor);
        content->setSize(900, 400);
    }

    void TearDown() override
    {
        content.reset();
        processor.reset();
        mwtest::removeEditorUserFiles();
    }

    // A press with the right button: any button folds or opens.
    void press(CollapseControl& control)
    {
        control.mouseDown(mouseEventOn(control, { 5.0f, 5.0f }, { 5.0f, 5.0f },
                                       juce::ModifierKeys::rightButtonModifier));
    }

    juce::var stored(const char* key) { return processor->apvts.state.getProperty(key); }
};

TEST_F(CollapseSections, EachControlFoldsAndOpensItsSectionAndStoresAnIntegerFlag)
{
    int layoutRuns = 0;
    content->layoutChanged = [&] { ++layoutRuns; };

    for (const auto& s : sections)
    {
        SCOPED_TRACE(s.key);
        auto& control = (*content).*(s.control);
        for (const auto open : { false, true })
        {
            layoutRuns = 0;
            press(control);
            EXPECT_EQ((*content).*(s.flag), open);
            EXPECT_EQ(control.expanded, open);
            EXPECT_EQ(content->bodyHeight(), open ? 1522 : 1522 - s.removedUnits);
            EXPECT_TRUE(stored(s.key).isInt());
            EXPECT_EQ((int) stored(s.key), open ? 1 : 0);
            EXPECT_EQ(layoutRuns, 1);
        }
    }
}

TEST_F(CollapseSections, FoldedSectionsHideTheirStripControlsAndMoveTheHeaders)
{
    // Without layoutChanged the content lays itself out.
    press(content->gateHeader);
    const auto top = content->bandsHeader.getY();
    EXPECT_EQ(top, 158);
    // GATE keeps its place at the end of the bands core; LFO follows it directly.
    EXPECT_EQ(content->gateHeader.getBounds(), juce::Rectangle<int>(12, top + 424, 876, 20));
    EXPECT_EQ(content->lfoHeader.getY(), top + 444);
    for (auto& strip : content->strips)
    {
        EXPECT_FALSE(strip->gateVisible);
        EXPECT_TRUE(strip->coreVisible && strip->lfoVisible);
        EXPECT_EQ(strip->getHeight(), 444 + 787);
    }

    press(content->spectrumToggle);
    press(content->bandsHeader);
    press(content->lfoHeader);
    EXPECT_EQ(content->bodyHeight(), 114);
    EXPECT_EQ(content->spectrumToggle.getBounds(), juce::Rectangle<int>(10, 6, 18, 16));
    EXPECT_EQ(content->spectrum->getHeight(), 30);
    EXPECT_EQ(content->bandsHeader.getY(), 46);
    EXPECT_EQ(content->gateHeader.getY(), 66);
    EXPECT_EQ(content->lfoHeader.getY(), 86);
    for (auto& strip : content->strips)
    {
        EXPECT_FALSE(strip->coreVisible || strip->gateVisible || strip->lfoVisible);
        EXPECT_EQ(strip->getHeight(), 60);
    }

    // The controls scroll with the body.
    content->maxScroll = 50;
    content->setScrollOffset(30);
    EXPECT_EQ(content->spectrumToggle.getY(), 6 - 30);
    EXPECT_EQ(content->lfoHeader.getY(), 86 - 30);
}

TEST_F(CollapseSections, FlagsReachTheSettingsFileWhichANewProcessorReads)
{
    press(content->lfoHeader);
    auto& file = *processor->uiSettings.propertiesFile;
    EXPECT_EQ(file.getValue("uiLfoExpanded"), "0");
    EXPECT_EQ(file.getValue("uiGateExpanded"), "1");

    // The file is written a second after the last change.
    const auto settings = GlobalUiSettings::settingsFile();
    ASSERT_TRUE(testsupport::pumpMessagesUntil(
        [&] { return settings.loadFileAsString().contains("name=\"uiLfoExpanded\" val=\"0\""); }, 5000));

    MottleweftAudioProcessor next;
    EXPECT_EQ(next.apvts.state.getProperty("uiLfoExpanded"), juce::var(0));
    EXPECT_EQ(next.apvts.state.getProperty("uiBandsExpanded"), juce::var(1));
    MottleweftEditorContent reopened(next);
    EXPECT_FALSE(reopened.lfoExpanded);
    EXPECT_FALSE(reopened.lfoHeader.expanded);
    EXPECT_TRUE(reopened.gateExpanded);
    EXPECT_EQ(reopened.bodyHeight(), 1522 - 767);
}

TEST_F(CollapseSections, UndoDoesNotUnfold)
{
    auto* gain = processor->apvts.getParameter("masterOut");
    processor->undoManager.beginNewTransaction();
    gain->setValueNotifyingHost(0.2f);
    // The parameter reaches the tree, and so the undo manager, on the tree's own timer.
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return processor->undoManager.canUndo(); }, 2000));
    processor->undoManager.beginNewTransaction();
    press(content->bandsHeader);

    ASSERT_TRUE(processor->undoManager.undo());
    EXPECT_NE(gain->getValue(), 0.2f);
    EXPECT_EQ((int) stored("uiBandsExpanded"), 0);
    EXPECT_FALSE(content->bandsExpanded);
    EXPECT_FALSE(processor->undoManager.canUndo());
}

TEST_F(CollapseSections, ReReadingTheFlagsKeepsAFlagWhosePropertyIsMissing)
{
    press(content->gateHeader);
    auto& state = processor->apvts.state;
    state.setProperty("uiBandsExpanded", 0, nullptr);
    state.setProperty("uiSpectrumExpanded", 5, nullptr);
    state.removeProperty("uiGateExpanded", nullptr);
    state.removeProperty("uiLfoExpanded", nullptr);

    content->readSectionFlags();
    content->applyCollapseLayout();
    EXPECT_TRUE(content->spectrumExpanded);
    EXPECT_FALSE(content->bandsExpanded);
    EXPECT_FALSE(content->gateExpanded);
    EXPECT_TRUE(content->lfoExpanded);
    EXPECT_FALSE(content->bandsHeader.expanded);
    EXPECT_FALSE(content->strips[0]->coreVisible);
    // The layout writes all four back.
    EXPECT_EQ((int) stored("uiGateExpanded"), 0);
    EXPECT_EQ((int) stored("uiSpectrumExpanded"), 1);
}

TEST_F(CollapseSections, FoldingReScalesTheWindow)
{
    content.reset();
    MottleweftAudioProcessorEditor editor(*processor);
    editor.setSize(450, editor.getHeight());
    EditorTestAccess access(editor);
    EXPECT_EQ(editor.getHeight(), 805); // round(1610 x 0.5)

    press(access.content.lfoHeader);
    EXPECT_EQ(editor.getHeight(), 422); // round((755 + 88) x 0.5)
    EXPECT_EQ(access.content.maxScroll, 0);

    press(access.content.lfoHeader);
    EXPECT_EQ(editor.getHeight(), 805);
}

// Probes the part `area` of a rendered control: the bounding box of the triangle's pixels and how wide its first and
// last rows and columns are.
struct TriangleShape
{
    juce::Rectangle<int> box;
    int topRow = 0, bottomRow = 0, leftColumn = 0, rightColumn = 0;
};

TriangleShape triangleIn(const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Colour triangle { 0xff999999 };
    auto isTriangle = [&](int x, int y) { return mwtest::colourDistance(image.getPixelAt(x, y), triangle) <= 40; };

    TriangleShape shape;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isTriangle(x, y))
                shape.box = shape.box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                                : shape.box.getUnion({ x, y, 1, 1 });
    for (int x = shape.box.getX(); x < shape.box.getRight(); ++x)
    {
        shape.topRow += isTriangle(x, shape.box.getY());
        shape.bottomRow += isTriangle(x, shape.box.getBottom() - 1);
    }
    for (int y = shape.box.getY(); y < shape.box.getBottom(); ++y)
    {
        shape.leftColumn += isTriangle(shape.box.getX(), y);
        shape.rightColumn += isTriangle(shape.box.getRight() - 1, y);
    }
    return shape;
}

TEST(CollapseControlLook, HeaderAndToggleDrawTheirBoxTriangleAndLabel)
{
    const struct
    {
        const char* name;
        bool header, expanded;
        int width, height;
        float centreX;
    } cases[] = {
        { "open header", true, true, 200, 20, 12.0f },
        { "folded header", true, false, 200, 20, 12.0f },
        { "open toggle", false, true, 18, 16, 9.0f },
        { "folded toggle", false, false, 18, 16, 9.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CollapseControl control;
        control.headerStyle = c.header;
        control.expanded = c.expanded;
        control.label = "--- GATE ---";
        control.setSize(c.width, c.height);
        const auto image = mwtest::renderComponent(control, bgDark);
        mwtest::saveTestImage(image, juce::String("CollapseControl ") + c.name);

        // A header's label is grey as well; the triangle lies left of it.
        const auto shape = triangleIn(image, c.header ? juce::Rectangle<int>(0, 0, 22, c.height)
                                                      : image.getBounds());
        ASSERT_FALSE(shape.box.isEmpty());
        EXPECT_NEAR(shape.box.toFloat().getCentreX(), c.centreX, 1.0f);
        EXPECT_NEAR(shape.box.toFloat().getCentreY(), c.height * 0.5f, 1.5f);
        if (c.expanded)
            EXPECT_GT(shape.topRow, shape.bottomRow + 3) << "points down";
        else
            EXPECT_GT(shape.leftColumn, shape.rightColumn + 3) << "points right";

        // The box: bgMid inside, the outline at its edge, the corners of the control left bare.
        const auto inside = image.getPixelAt(c.width - 8, c.height / 2);
        const auto label = juce::Rectangle<int>(24, 0, 100, c.height);
        if (c.header)
        {
            EXPECT_LE(mwtest::colourDistance(inside, bgMid), 1);
            EXPECT_LE(mwtest::colourDistance(image.getPixelAt(0, 0), bgDark), 1);
            EXPECT_GT(mwtest::colourDistance(image.getPixelAt(c.width / 2, 1), bgMid), 4);
            EXPECT_GT(mwtest::countPixelsUnlike(image, label, bgMid), 30) << "the label";
            EXPECT_EQ(mwtest::countPixelsUnlike(image, { 18, 3, 5, c.height - 6 }, bgMid, 4), 0)
                << "a gap between triangle and label";
        }
        else
        {
            EXPECT_LE(mwtest::colourDistance(image.getPixelAt(1, 1), bgDark), 1) << "no box";
        }
    }
}

} // namespace
