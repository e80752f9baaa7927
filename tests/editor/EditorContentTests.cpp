// The editor content without a window: its section flags from the tree, the layout of the band
// strips in the scrolled body, the background grid, the footer and header bindings and actions,
// the presets folder and the logo, and the order in which it lets go of its look-and-feel.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "editor/MottleweftEditorContent.h"
#include "editor/controls/Palette.h"
#include "editor/support/Rendering.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

using mwtest::colourDistance;

// The order matters: makeContent pairs these keys by index with its spectrum, bands, gate and lfo
// arguments.
const char* const flagKeys[] = { "uiSpectrumExpanded", "uiBandsExpanded", "uiGateExpanded", "uiLfoExpanded" };

// GoogleTest builds a new fixture for each test, so flags, parameter values and undo steps set in
// one test do not reach the next. The contents are made inside the test bodies and are destroyed
// before TearDown runs and before the processor goes.
class EditorContent : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;

    void TearDown() override
    {
        // Building a content creates the presets folder on disk. Removing its parent here lets
        // MakesThePresetsFolder start from a state where the folder does not exist, whatever order
        // the tests run in.
        testsupport::removeFolderAndEmptyParent(PresetManager::userPresetsDir().getParentDirectory());
    }

    // A content built after the four section flags were set in the processor's tree.
    std::unique_ptr<MottleweftEditorContent> makeContent(bool spectrum, bool bands, bool gate, bool lfo)
    {
        // The flags have to be in the tree before the constructor runs, because the content takes
        // its sections from there while it is built. They go in as integers, 1 or 0, and the null
        // undo manager keeps them out of the undo history.
        const bool flags[] = { spectrum, bands, gate, lfo };
        for (int i = 0; i < 4; ++i)
            processor.apvts.state.setProperty(flagKeys[i], flags[i] ? 1 : 0, nullptr);
        return std::make_unique<MottleweftEditorContent>(processor);
    }

    // Reads the parameter in its own units, not the 0 to 1 value that the host sees. The id must
    // exist, as the returned pointer is dereferenced unchecked.
    float plain(const juce::String& id) { return processor.apvts.getRawParameterValue(id)->load(); }
};

TEST_F(EditorContent, OpensWithEverySectionWhenTheTreeHoldsNoFlags)
{
    MottleweftEditorContent content(processor);
    EXPECT_TRUE(content.spectrumExpanded && content.bandsExpanded && content.gateExpanded && content.lfoExpanded);
    EXPECT_EQ(content.bodyHeight(), 1522);
    // Nothing has called setSize, so the content has sized itself to its full body during
    // construction.
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 900, 1522));
}

TEST_F(EditorContent, SectionFlagsComeFromTheTreeAndReachTheStrips)
{
    struct Case
    {
        bool spectrum, bands, gate, lfo;
        int body;
    };
    // Folding takes 112 units for the spectrum, 404 for the bands, 125 for the gate and 767 for
    // the LFOs from the open body of 1522. The last row folds spectrum and LFOs: 1522 - 112 - 767
    // = 643. With everything folded 114 remain.
    const Case cases[] = {
        { false, false, false, false, 114 },
        { true, true, false, true, 1397 },
        { true, false, true, true, 1118 },
        { false, true, true, false, 643 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.body).toStdString());
        auto content = makeContent(c.spectrum, c.bands, c.gate, c.lfo);
        EXPECT_EQ(content->spectrumExpanded, c.spectrum);
        EXPECT_EQ(content->bodyHeight(), c.body);
        EXPECT_EQ(content->getHeight(), c.body);
        for (auto& strip : content->strips)
        {
            EXPECT_EQ(strip->coreVisible, c.bands);
            EXPECT_EQ(strip->gateVisible, c.gate);
            EXPECT_EQ(strip->lfoVisible, c.lfo);
        }
    }
}

TEST_F(EditorContent, AnyNonZeroFlagMeansOpen)
{
    processor.apvts.state.setProperty("uiGateExpanded", 7, nullptr);
    // The text "0" is not empty, yet must count as closed: a flag is judged by its numeric value,
    // even when the property holds a string.
    processor.apvts.state.setProperty("uiLfoExpanded", "0", nullptr);
    MottleweftEditorContent content(processor);
    EXPECT_TRUE(content.gateExpanded);
    EXPECT_FALSE(content.lfoExpanded);
}

TEST_F(EditorContent, StripsStandInFourColumnsBelowTheSpectrum)
{
    struct Case
    {
        bool open;
        int scroll;
        int top, height;
    };
    // Open: strips start 158 units down and run 1356; folded: 46 and 60 (the section headers).
    const Case cases[] = { { true, 0, 158, 1356 }, { true, 300, -142, 1356 }, { false, 0, 46, 60 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.top));
        auto content = makeContent(c.open, c.open, c.open, c.open);
        // The offset is a plain field and moves nothing by itself. It is set before setSize, whose
        // change of height from 1522 or 114 to 885 triggers the layout that reads it.
        content->scrollOffset = c.scroll;
        content->setSize(900, 885);
        // A column is 215 wide with a gap of 6, so the strips start at x 11, 232, 453 and 674. The
        // last ends at 889, which leaves 11 on the right as on the left. Scrolling by 300 moves
        // the top from 158 to -142 and leaves the height alone.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(content->strips[k]->getBounds(), juce::Rectangle<int>(11 + 221 * k, c.top, 215, c.height));
    }
}

TEST_F(EditorContent, GridLinesFollowTheScrolledBody)
{
    auto content = makeContent(true, true, true, true);
    content->setSize(900, 400);

    // The margin left of the analyser and the first strip shows the bare background.
    for (const auto scroll : { 0, 10, 37 })
    {
        SCOPED_TRACE(scroll);
        content->scrollOffset = scroll;
        // The size stays the same between rounds, so the layout has to be asked for explicitly
        // after the offset changes.
        content->resized();
        const auto image = mwtest::renderComponent(*content);
        if (scroll == 0)
            mwtest::saveTestImage(image, "EditorContent");

        // Lines are 40 apart and shifted by scroll + 44. For scroll 37, 81 % 40 is 1 and (80 - 1)
        // % 40 gives 39. Subtracting from 80 keeps the value positive, and the outer remainder
        // brings it back below 40.
        const auto firstLine = (80 - (scroll + 44) % 40) % 40;
        EXPECT_EQ(firstLine, scroll == 0 ? 36 : scroll == 10 ? 26 : 39);
        for (int y = 0; y < 120; ++y)
        {
            // Column 5 lies between the vertical line at x 0 and the analyser, so a panel-coloured
            // pixel there can come from a horizontal line alone. At scroll 0 the lines are rows
            // 36, 76 and 116.
            const auto want = (y - firstLine) % 40 == 0 && y >= firstLine ? bgPanel : bgDark;
            ASSERT_LE(colourDistance(image.getPixelAt(5, y), want), 1) << "y " << y;
        }
        // The vertical lines stay put: x 0 is a line, x 1 to 7 (left of the analyser) background.
        EXPECT_LE(colourDistance(image.getPixelAt(0, firstLine + 3), bgPanel), 1);
        EXPECT_LE(colourDistance(image.getPixelAt(6, firstLine + 3), bgDark), 1);
    }
}

TEST_F(EditorContent, FooterControlsDriveTheirParameters)
{
    MottleweftEditorContent content(processor);

    struct Case
    {
        juce::Slider* slider;
        const char* id;
        const char* label;
        juce::Label* labelComponent;
    };
    const Case cases[] = { { &content.inSlider, "dryIn", "IN", &content.inLabel },
                           { &content.outSlider, "masterOut", "OUT", &content.outLabel },
                           { &content.mixSlider, "masterMix", "MIX", &content.mixLabel } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.labelComponent->getText(), c.label);
        EXPECT_EQ(c.slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ(c.slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_TRUE(c.slider->isTextBoxEditable());

        auto* parameter = processor.apvts.getParameter(c.id);
        const auto range = parameter->getNormalisableRange();
        const auto target = range.convertFrom0to1(0.3f);
        // The synchronous notification makes the parameter follow before the next line reads it,
        // without running the message loop.
        c.slider->setValue(target, juce::sendNotificationSync);
        // The tolerance is a thousandth of the parameter's range, so the same check suits sliders
        // with different units.
        EXPECT_NEAR(plain(c.id), target, 1.0e-3f * (range.end - range.start));

        parameter->setValueNotifyingHost(0.8f);
        EXPECT_NEAR(c.slider->getValue(), range.convertFrom0to1(0.8f), 1.0e-3f * (range.end - range.start));
    }

    const auto before = plain("limiterOn") >= 0.5f;
    content.limitButton.triggerClick();
    // triggerClick posts the click instead of running it, so the parameter changes once messages
    // are pumped. Afterwards the parameter is set back, which tests the other direction: the
    // button must follow it.
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return (plain("limiterOn") >= 0.5f) != before; }, 1000));
    processor.apvts.getParameter("limiterOn")->setValueNotifyingHost(before ? 1.0f : 0.0f);
    EXPECT_EQ(content.limitButton.getToggleState(), before);
}

TEST_F(EditorContent, HeaderControlsStartWithTheirTexts)
{
    MottleweftEditorContent content(processor);
    // No messages are pumped here, so no timer tick has replaced the starting text with a tempo.
    EXPECT_EQ(content.bpmLabel.getText(), "-- BPM");
    EXPECT_EQ(content.bpmLabel.getComponentID(), "num");
    EXPECT_EQ(content.presetBox.getTextWhenNothingSelected(), "-- no preset --");
    EXPECT_EQ(content.saveButton.getButtonText(), "SAVE");
    EXPECT_EQ(content.resetButton.getButtonText(), "RESET");
    EXPECT_EQ(content.deleteButton.getButtonText(), "DEL");
    EXPECT_EQ(content.helpButton.getButtonText(), "?");
    EXPECT_TRUE(content.helpButton.getClickingTogglesState());
    EXPECT_EQ(content.limitButton.getButtonText(), "LIMIT");
    EXPECT_TRUE(content.limitButton.getClickingTogglesState());
}

TEST_F(EditorContent, PanicUndoAndRedoButtonsActOnTheProcessor)
{
    MottleweftEditorContent content(processor);

    // A click reaches its button through the message loop.
    content.panicButton.triggerClick();
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return processor.panicRequested.load(); }, 1000));

    auto* gain = processor.apvts.getParameter("dryIn");
    const auto original = gain->getValue();
    // Opening a transaction before the change and another after it makes the change a step of its
    // own, so one undo click takes back exactly this value.
    processor.undoManager.beginNewTransaction();
    gain->setValueNotifyingHost(0.25f);
    // The tree takes the value, and the undo manager its step, when the state is flushed.
    processor.apvts.copyState();
    processor.undoManager.beginNewTransaction();

    content.undoButton.triggerClick();
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return gain->getValue() == original; }, 1000));
    content.redoButton.triggerClick();
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return gain->getValue() == 0.25f; }, 1000));
}

TEST_F(EditorContent, MakesThePresetsFolder)
{
    const auto folder = PresetManager::userPresetsDir();
    // The processor already exists at this point, so this also shows that the folder comes from
    // the content and not from the processor.
    ASSERT_FALSE(folder.exists());
    MottleweftEditorContent content(processor);
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(folder.getFileName(), "Presets");
    EXPECT_EQ(folder.getParentDirectory().getFileName(), "Mottleweft");
}

TEST_F(EditorContent, LogoIsGreyNotWhite)
{
    MottleweftEditorContent content(processor);
    ASSERT_NE(content.logo, nullptr);

    const auto bounds = content.logo->getDrawableBounds();
    juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics before the pixels are read, so that its drawing is
        // complete.
        juce::Graphics g(image);
        content.logo->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    ASSERT_FALSE(bounds.isEmpty());

    int grey = 0, white = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            // Pixels at the antialiased edges are partly transparent and their colour is less
            // exact, so just the opaque ones are counted.
            if (pixel.getAlpha() < 255)
                continue;
            grey += colourDistance(pixel, juce::Colour(0xffa6a6a6)) <= 2 ? 1 : 0;
            white += colourDistance(pixel, juce::Colours::white) <= 2 ? 1 : 0;
        }
    // A minimum of grey pixels is needed as well, since an empty image would pass the check for
    // white.
    EXPECT_GT(grey, 100);
    EXPECT_EQ(white, 0);
}

} // namespace
