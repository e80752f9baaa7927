// Hover help in the editor window on a real display: "?" clicked with the pointer, then the pointer
// moved over the body, both bars and off the window, with the box seen on the screen.

#include <memory>

#include <gtest/gtest.h>

#include "editor/HelpTexts.h"
#include "editor/PluginEditor.h"
#include "editor/controls/Palette.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/EditorAccess.h"
#include "editor/support/EditorUserFiles.h"
#include "editor/support/LiveDisplay.h"
#include "editor/support/Rendering.h"
#include "editor/support/ScreenGrab.h"
#include "processor/PluginProcessor.h"
#include "support/HostWindow.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

namespace text = mottleweft::helptext;

// Holds a processor and its editor in a host window on the display. Each test starts with the
// window ready and no settings file. Members are declared so that destruction in reverse order
// also removes the view before the editor and the editor before the processor.
class HoverHelpOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mwtest::removeEditorUserFiles();
        processor = std::make_unique<MottleweftAudioProcessor>();
        editor.reset(static_cast<MottleweftAudioProcessorEditor*>(processor->createEditor()));
        view = std::make_unique<EditorTestAccess>(*editor);
        host.hold(*editor);
        window = std::make_unique<mwtest::TestWindow>(host, juce::Point<int>(10, 10));
        // A fatal failure here skips the test body, but TearDown still runs, so it must cope with
        // a window that never became ready.
        ASSERT_TRUE(window->isReady()) << "no X display with a window manager: run under scripts/with-xvfb.sh";
    }

    void TearDown() override
    {
        // The view refers to the editor and goes first. Messages posted while the editor closes
        // are handled before the window goes, and the processor outlives both.
        view.reset();
        editor.reset();
        testsupport::pumpPostedMessages();
        window.reset();
        processor.reset();
        mwtest::removeEditorUserFiles();
    }

    // Where `local` of `component` lies on the screen.
    static juce::Point<int> onScreen(juce::Component& component, juce::Point<int> local)
    {
        return component.localPointToGlobal(local);
    }

    std::unique_ptr<MottleweftAudioProcessor> processor;
    testsupport::HostWindow host;
    std::unique_ptr<mwtest::TestWindow> window;
    std::unique_ptr<MottleweftAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> view;
};

TEST_F(HoverHelpOnScreen, ThePointerOverTheBodyAndTheBarsShowsEachText)
{
    auto& content = view->content;
    ASSERT_TRUE(mwtest::clickAt(onScreen(content.helpButton, content.helpButton.getLocalBounds().getCentre()), 1));
    // The click arrives through the message loop, so help mode must be on before the pointer
    // starts its tour.
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return content.helpMode; }, mwtest::effectWaitMs));

    BandStripTestAccess strip(*content.strips[1]);
    auto& centreKnob = strip.centerKnob;
    // Screen positions are worked out once, so the window must stay where it is during the tour.
    // The stops with an empty text check that the previous stop's text is cleared, not just
    // replaced.
    const struct
    {
        const char* where;
        juce::Point<int> screen;
        juce::String expected;
    } stops[] = {
        { "centre knob", onScreen(centreKnob, centreKnob.getLocalBounds().getCentre()),
          "CENTER - this band's filter center frequency. Right-click to assign MIDI CC." },
        { "IN label", onScreen(content.inLabel, content.inLabel.getLocalBounds().getCentre()), {} },
        { "SAVE", onScreen(content.saveButton, content.saveButton.getLocalBounds().getCentre()), text::saveButton },
        { "title block", onScreen(view->topBar, { 60, 10 }), text::titleBlock },
        { "body background", onScreen(content, { 9, 300 }), {} },
        { "MIX slider", onScreen(content.mixSlider, content.mixSlider.getLocalBounds().getCentre()), text::mixSlider },
        { "logo", onScreen(view->topBar, { 850, 20 }), text::logo },
    };

    const auto showsText = [&](const juce::String& expected)
    { return testsupport::pumpMessagesUntil([&] { return content.helpText == expected; }, mwtest::effectWaitMs); };
    for (const auto& stop : stops)
    {
        SCOPED_TRACE(stop.where);
        ASSERT_TRUE(mwtest::movePointerTo(stop.screen));
        // A wrong text does not end the tour; the remaining stops are still checked and the text
        // found is printed.
        EXPECT_TRUE(showsText(stop.expected)) << content.helpText;
    }

    // Back on the knob: the box is drawn on the screen, in front of the strip.
    ASSERT_TRUE(mwtest::movePointerTo(stops[0].screen));
    // The tour ended on the logo, so the box's area is read only once the knob's text is back.
    ASSERT_TRUE(showsText(stops[0].expected)) << content.helpText;
    // The box is kept in the content's coordinates, while the grab needs a place on the screen.
    const auto boxOnScreen = content.localAreaToGlobal(content.helpBox);
    // Samples a spot 4 pixels in from the bottom right corner, where the bare panel colour is
    // expected: in a 200 by 60 picture, the pixel at (196, 56).
    const auto panelCorner = [](const juce::Image& picture)
    { return mwtest::colourDistance(picture.getPixelAt(picture.getWidth() - 4, picture.getHeight() - 4), bgPanel); };
    const auto edgeDistance = [](const juce::Image& picture)
    {
        // The border is looked for halfway down the left edge. Its expected colour is the first
        // band's at alpha 0x8c, 140 of 255 or about 55 %, blended over the panel colour.
        return mwtest::nearestDistance(picture, { 0.5f, picture.getHeight() / 2.0f }, 1.0f,
                                       mwtest::over(bandColours[0].withAlpha((juce::uint8) 0x8c), bgPanel));
    };
    // The text changes before the box is painted on the display, so grabbing repeats until panel
    // and border both show. The area is converted because the screen is grabbed in physical
    // pixels.
    const auto shot = mwtest::grabScreenUntil(
        juce::Desktop::getInstance().getDisplays().logicalToPhysical(boxOnScreen),
        [&](const juce::Image& picture) { return panelCorner(picture) <= 2 && edgeDistance(picture) <= 6; },
        mwtest::effectWaitMs);
    ASSERT_TRUE(shot.isValid());
    // Saved before the colour checks, so that a picture remains to look at when they fail.
    mwtest::saveTestImage(shot, "HoverHelpOnScreen");
    EXPECT_LE(panelCorner(shot), 2);
    EXPECT_LE(edgeDistance(shot), 6);

    // Off the window: the box goes.
    ASSERT_TRUE(mwtest::movePointerTo(onScreen(*editor, { editor->getWidth() + 100, 20 })));
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return content.helpText.isEmpty(); }, mwtest::effectWaitMs));
    // Checked without a further wait: the box must already be empty by the time the text is seen
    // to be.
    EXPECT_TRUE(content.helpOverlay.getBox().isEmpty());
}

} // namespace
