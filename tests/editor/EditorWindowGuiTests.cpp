// The editor window on a real display: its size and layout at scale 1, the scale limits and a
// resize with the scale stored in the tree and the settings file, a resize by dragging its corner,
// the End key, one undo step per knob press (also when the presses come faster than the editor's
// timers), a screenshot of the whole window, and the order in which the content lets go of its
// look-and-feel while a dialog is open.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/OpenGLAvailability.h"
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

using mwtest::colourDistance;

// The height cap of a window on the test display: 95 % of its user area.
int displayCap()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display == nullptr ? 100000 : (int) std::lround(0.95 * display->userArea.getHeight());
}

float scaleOf(const juce::Component& c)
{
    return c.getTransform().mat00;
}

// A processor and its editor window on the display; the settings file and the presets folder
// start absent and are removed afterwards, so that no test sees another's stored scale.
class EditorWindow : public ::testing::Test
{
protected:
    std::unique_ptr<MottleweftAudioProcessor> processor;
    testsupport::HostWindow host;
    std::unique_ptr<mwtest::TestWindow> window;
    std::unique_ptr<MottleweftAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> view;

    void SetUp() override
    {
        mwtest::removeEditorUserFiles();
        processor = std::make_unique<MottleweftAudioProcessor>();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
        mwtest::removeEditorUserFiles();
    }

    void openEditor(juce::Point<int> topLeft = { 0, 0 })
    {
        editor.reset(static_cast<MottleweftAudioProcessorEditor*>(processor->createEditor()));
        view = std::make_unique<EditorTestAccess>(*editor);
        host.hold(*editor);
        window = std::make_unique<mwtest::TestWindow>(host, topLeft);
        ASSERT_TRUE(window->isReady()) << "no X display with a window manager: run under scripts/with-xvfb.sh";
    }

    void closeEditor()
    {
        view.reset();
        editor.reset();
        testsupport::pumpPostedMessages();
        window.reset();
    }

    // Resizes the window as a host does, through its size limits.
    void hostResize(int width) { editor->setBoundsConstrained(editor->getBounds().withWidth(width)); }

    // Checks the layout of a window of the given width showing a body `body` units long.
    void expectLayout(int width, int body)
    {
        const auto scale = (float) width / 900.0f;
        const auto height = juce::jmax(juce::jmin((int) std::lround((body + 88) * scale), displayCap()),
                                       (int) std::lround(128.0f * scale));
        const auto designHeight = (int) std::lround((float) height / scale);
        const auto visible = designHeight - 88;

        EXPECT_EQ(editor->getWidth(), width);
        EXPECT_EQ(editor->getHeight(), height);
        for (auto* part : { (juce::Component*) &view->topBar, (juce::Component*) &view->bottomBar,
                            (juce::Component*) &view->content })
            EXPECT_FLOAT_EQ(scaleOf(*part), scale);
        EXPECT_EQ(view->topBar.getBounds(), juce::Rectangle<int>(0, 0, 900, 44));
        EXPECT_EQ(view->bottomBar.getBounds(), juce::Rectangle<int>(0, designHeight - 44, 900, 44));
        EXPECT_EQ(view->content.getBounds(), juce::Rectangle<int>(0, 44, 900, visible));
        EXPECT_EQ(view->content.maxScroll, juce::jmax(0, body - visible));
        EXPECT_EQ(view->resizeCorner.getBounds(), juce::Rectangle<int>(width - 18, height - 18, 18, 18));
        EXPECT_EQ((double) processor->apvts.state["uiScale"], (double) scale);
    }

    double storedScaleInFile() const
    {
        juce::PropertiesFile file(GlobalUiSettings::settingsFile(), GlobalUiSettings::fileOptions());
        return file.getDoubleValue("uiScale", -1.0);
    }
};

TEST_F(EditorWindow, OpensAtScaleOneWithEverySectionOpen)
{
    openEditor();
    expectLayout(900, 1522);

    // On the 1024-pixel-high test display: capped to 973, the bottom bar at 929, 885 units of
    // body visible and 637 to scroll.
    if (displayCap() == 973)
    {
        EXPECT_EQ(view->bottomBar.getY(), 929);
        EXPECT_EQ(view->content.getHeight(), 885);
        EXPECT_EQ(view->content.maxScroll, 637);
    }
}

TEST_F(EditorWindow, OpensSmallWithEverySectionFolded)
{
    for (const auto* key : { "uiSpectrumExpanded", "uiBandsExpanded", "uiGateExpanded", "uiLfoExpanded" })
        processor->apvts.state.setProperty(key, 0, nullptr);
    openEditor();
    expectLayout(900, 114);
    EXPECT_EQ(editor->getHeight(), 202);
    EXPECT_EQ(view->content.maxScroll, 0);
}

TEST_F(EditorWindow, HostResizesStayWithinTheLimitsAndStoreTheScale)
{
    openEditor();

    const struct
    {
        int asked, width;
    } cases[] = { { 300, 450 }, { 2400, 1800 }, { 1350, 1350 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        hostResize(c.asked);
        expectLayout(c.width, 1522);
    }

    EXPECT_FLOAT_EQ(scaleOf(view->topBar), 1.5f);
    EXPECT_EQ((double) processor->apvts.state["uiScale"], 1.5);
    // The settings file is written a second after the last change.
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return storedScaleInFile() == 1.5; }, mwtest::effectWaitMs));

    closeEditor();
    openEditor();
    EXPECT_EQ(editor->getWidth(), 1350);
    expectLayout(1350, 1522);
}

TEST_F(EditorWindow, StoredScaleOutOfRangeOrNoNumberOpensWithinTheLimits)
{
    const struct
    {
        juce::var stored;
        int width;
    } cases[] = { { 3.0, 1800 }, { 0.2, 450 }, { std::nan(""), 900 }, { HUGE_VAL, 900 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.toString().toStdString());
        processor->apvts.state.setProperty("uiScale", c.stored, nullptr);
        openEditor();
        expectLayout(c.width, 1522);
        closeEditor();
    }
}

TEST_F(EditorWindow, DraggingTheCornerRescales)
{
    openEditor({ 20, 20 });
    const auto corner = view->resizeCorner.getScreenBounds().getCentre();
    ASSERT_TRUE(mwtest::dragAlong(corner, { corner - juce::Point<int>(90, 0), corner - juce::Point<int>(180, 40) }));

    expectLayout(720, 1522);
    EXPECT_FLOAT_EQ(scaleOf(view->bottomBar), 0.8f);
}

TEST_F(EditorWindow, AZeroWidthKeepsThePreviousLayout)
{
    openEditor();
    const auto contentBounds = view->content.getBounds();

    editor->setSize(0, editor->getHeight());
    EXPECT_FLOAT_EQ(scaleOf(view->topBar), 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(view->content), 1.0f);
    EXPECT_EQ(view->content.getBounds(), contentBounds);
    EXPECT_EQ((double) processor->apvts.state["uiScale"], 1.0);

    hostResize(900);
    expectLayout(900, 1522);
}

TEST_F(EditorWindow, EndAloneRequestsAPanic)
{
    openEditor();
    // The keys that reach the host's window: the ones the editor passes on.
    mwtest::KeysHandedTo passedOn(host);
    editor->grabKeyboardFocus();
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return editor->hasKeyboardFocus(true); }, mwtest::effectWaitMs));

    using Keys = juce::ModifierKeys;
    const struct
    {
        const char* keys;
        int modifiers;
        bool panic;
    } cases[] = { { "shift+End", Keys::shiftModifier, false },
                  { "ctrl+End", Keys::ctrlModifier, false },
                  { "alt+End", Keys::altModifier, false },
                  { "End", Keys::noModifiers, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        processor->panicRequested = false;
        passedOn.keys.clear();
        const juce::KeyPress key(juce::KeyPress::endKey, c.modifiers, 0);
        const auto reachedTheHost = [&]
        { return std::find(passedOn.keys.begin(), passedOn.keys.end(), key) != passedOn.keys.end(); };

        ASSERT_TRUE(mwtest::xdotool({ "key", c.keys }));
        // Either the panic comes and the key stops there, or the key goes on to the host without one.
        EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return processor->panicRequested || reachedTheHost(); },
                                                   mwtest::effectWaitMs));
        EXPECT_EQ(processor->panicRequested.load(), c.panic);
        EXPECT_EQ(reachedTheHost(), !c.panic);
    }

    // While a text box is being edited, End moves its caret.
    processor->panicRequested = false;
    view->content.inSlider.showTextBox();
    juce::TextEditor* box = nullptr;
    ASSERT_TRUE(testsupport::pumpMessagesUntil(
        [&]
        {
            box = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent());
            return box != nullptr;
        },
        mwtest::effectWaitMs));
    ASSERT_GT(box->getTotalNumChars(), 0);
    box->setCaretPosition(0);
    ASSERT_TRUE(mwtest::xdotool({ "key", "End" }));
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return box->getCaretPosition() == box->getTotalNumChars(); },
                                               mwtest::effectWaitMs));
    EXPECT_FALSE(processor->panicRequested.load());
    view->content.inSlider.hideTextBox(true);
}

// Drags of the first band's centre knob, each followed by one click on the undo button.
class EditorWindowKnobUndo : public EditorWindow
{
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        openEditor({ 20, 20 });
        processor->undoManager.clearUndoHistory();
    }

    juce::Slider& knob() { return BandStripTestAccess(*view->content.strips[0]).centerKnob; }
    float plain() const
    {
        auto* parameter = processor->apvts.getParameter("bandCenter0");
        return parameter->convertFrom0to1(parameter->getValue());
    }

    // Undoes one step with the undo button, once the content's timer has enabled it; `click` makes
    // the click and says whether it was handled. True once the knob shows `expected`.
    testing::AssertionResult undoTo(float expected, const std::function<bool(juce::Component&)>& click)
    {
        auto& undoButton = view->content.undoButton;
        if (!testsupport::pumpMessagesUntil([&] { return undoButton.isEnabled(); }, mwtest::effectWaitMs))
            return testing::AssertionFailure() << "the undo button stays disabled";
        if (!click(undoButton))
            return testing::AssertionFailure() << "the click on the undo button did not arrive";
        if (!testsupport::pumpMessagesUntil([&] { return std::abs(plain() - expected) < 1.0e-2f; }, mwtest::effectWaitMs))
            return testing::AssertionFailure() << "value " << plain() << " instead of " << expected;
        return testing::AssertionSuccess();
    }
};

TEST_F(EditorWindowKnobUndo, EachKnobPressIsItsOwnUndoStep)
{
    const auto original = plain();
    const auto centre = knob().getScreenBounds().getCentre();
    const std::vector<juce::Point<int>> upwards { centre.translated(0, -20), centre.translated(0, -40) };

    ASSERT_TRUE(mwtest::dragAlong(centre, upwards));
    const auto afterFirst = plain();
    ASSERT_GT(std::abs(afterFirst - original), 1.0f);
    ASSERT_TRUE(mwtest::dragAlong(centre, upwards));
    ASSERT_GT(std::abs(plain() - afterFirst), 1.0f);

    const auto clickOnScreen = [](juce::Component& button)
    { return mwtest::clickAt(button.getScreenBounds().getCentre(), 1); };
    EXPECT_TRUE(undoTo(afterFirst, clickOnScreen));
    EXPECT_TRUE(undoTo(original, clickOnScreen));
    EXPECT_FALSE(processor->undoManager.canUndo());
}

// A busy host hands the editor a whole burst of input at once, with none of its timers running in
// between: the second drag is pressed before the tree has taken in the first one's values. Each
// drag is still one undo step of its own.
TEST_F(EditorWindowKnobUndo, DragsInOneBurstOfInputAreStillAStepEach)
{
    auto* peer = host.getPeer();
    ASSERT_NE(peer, nullptr);

    // Events as the window's own event loop hands them to JUCE; half a second apart, so that no
    // two presses make a double click.
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&](juce::Component& target, juce::Point<int> offset, bool buttonDown)
    {
        const auto at = host.getLocalPoint(&target, target.getLocalBounds().getCentre() + offset).toFloat();
        const auto buttons = buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        time += 500;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };
    const auto drag = [&]
    {
        send(knob(), {}, false);
        send(knob(), {}, true);
        send(knob(), { 0, -20 }, true);
        send(knob(), { 0, -40 }, true);
        send(knob(), { 0, -40 }, false);
    };

    const auto original = plain();
    drag();
    const auto afterFirst = plain();
    drag();
    ASSERT_GT(std::abs(afterFirst - original), 1.0f);
    ASSERT_GT(std::abs(plain() - afterFirst), 1.0f);

    const auto clickInOneGo = [&](juce::Component& button)
    {
        send(button, {}, false);
        send(button, {}, true);
        send(button, {}, false);
        return true;
    };
    EXPECT_TRUE(undoTo(afterFirst, clickInOneGo));
    EXPECT_TRUE(undoTo(original, clickInOneGo));
    EXPECT_FALSE(processor->undoManager.canUndo());
}

TEST_F(EditorWindow, APressAnywhereStartsANewUndoStep)
{
    openEditor({ 20, 20 });
    auto* gain = processor->apvts.getParameter("dryIn");
    const auto setAndFlush = [&](float value) {
        gain->setValueNotifyingHost(value);
        processor->apvts.copyState(); // the tree, and the undo manager, take the value
    };

    // Bare spots of the body, the top bar and the bottom bar, in window pixels at scale 1.
    const auto h = editor->getHeight();
    const struct
    {
        const char* where;
        juce::Point<int> at;
    } cases[] = { { "body", { 5, 44 + 160 } }, { "top bar", { 806, 22 } }, { "bottom bar", { 880, h - 40 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        processor->undoManager.clearUndoHistory();
        setAndFlush(0.2f);
        ASSERT_TRUE(mwtest::clickAt(editor->getScreenPosition() + c.at, 1));
        setAndFlush(0.6f);

        // Changes without a gesture of their own are split by the press alone.
        ASSERT_TRUE(processor->undoManager.undo());
        EXPECT_FLOAT_EQ(gain->getValue(), 0.2f);
    }
}

TEST_F(EditorWindow, ScreenshotAtScaleOne)
{
    // The same test runs on a display without OpenGL, where the window must draw in software. The
    // test display's OpenGL is Mesa's software renderer, where the window draws in software too;
    // the test then attaches the window's OpenGL context itself, so that drawing through OpenGL,
    // as on graphics hardware, is still seen.
    const auto withoutOpenGL =
        juce::SystemStats::getEnvironmentVariable("MOTTLEWEFT_EXPECT_NO_OPENGL", {}).isNotEmpty();
    ASSERT_EQ(mwOpenGLAvailable(juce::OpenGLPixelFormat()), !withoutOpenGL);
    ASSERT_FALSE(mwOpenGLAccelerated());

    openEditor({ 10, 10 });
    EXPECT_FALSE(view->openGLContext.isAttached());
    if (!withoutOpenGL)
    {
        view->openGLContext.attachTo(*editor);
        EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return view->openGLContext.getRawContext() != nullptr; },
                                                   mwtest::effectWaitMs));
    }

    const auto h = editor->getHeight();
    // Bars: free areas of the top bar (right of the buttons) and the bottom bar (above MIX,
    // where the framework's splash screen would sit); the body's background left of the first
    // strip, between two grid lines. The window has drawn once they show.
    const auto showsBarsAndBody = [&](const juce::Image& picture)
    {
        return colourDistance(picture.getPixelAt(806, 22), bgMid) <= 2
               && colourDistance(picture.getPixelAt(880, h - 40), bgMid) <= 2
               && colourDistance(picture.getPixelAt(5, 44 + 160), bgDark) <= 2;
    };

    const auto bounds = editor->getScreenBounds();
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical(bounds);
    const auto shot = mwtest::grabScreenUntil(physical, showsBarsAndBody, mwtest::effectWaitMs);
    ASSERT_TRUE(shot.isValid());
    ASSERT_EQ(shot.getWidth(), 900);
    mwtest::saveTestImage(shot, withoutOpenGL ? "EditorWindowSoftware" : "EditorWindow");

    EXPECT_LE(colourDistance(shot.getPixelAt(806, 22), bgMid), 2);
    EXPECT_LE(colourDistance(shot.getPixelAt(880, h - 40), bgMid), 2);
    EXPECT_LE(colourDistance(shot.getPixelAt(5, 44 + 160), bgDark), 2);
    // The BANDS header over the strips' tops, and each strip's PWR button (left of its text) in a
    // translucent shade of its band colour, nearer to it than to any other band's.
    EXPECT_LE(colourDistance(shot.getPixelAt(300, 44 + 158 + 10), bgMid), 2);
    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE(band);
        const auto power = shot.getPixelAt(11 + 221 * band + 169 + 4, 44 + 158 + 34 + 9);
        EXPECT_LE(colourDistance(power, bandColours[band]), 60);
        for (int other = 0; other < 4; ++other)
        {
            if (other != band)
            {
                EXPECT_LT(colourDistance(power, bandColours[band]), colourDistance(power, bandColours[other]));
            }
        }
    }

    // No framework splash screen among the window's children.
    for (auto* child : editor->getChildren())
    {
        EXPECT_TRUE(child == &view->content || child == &view->topBar || child == &view->bottomBar
                    || child == &view->resizeCorner)
            << child->getName();
    }
}

// A component drawn with a given look-and-feel that notes, when it goes away, whether that
// look-and-feel was already gone.
template <typename Base>
class Watching : public Base
{
public:
    template <typename... Args>
    Watching(juce::LookAndFeel& look, bool& outlived, Args&&... args)
        : Base(std::forward<Args>(args)...), watched(&look), outlivedFlag(outlived)
    {
        this->setLookAndFeel(&look);
    }

    ~Watching() override
    {
        outlivedFlag = watched == nullptr;
        this->setLookAndFeel(nullptr);
    }

private:
    juce::WeakReference<juce::LookAndFeel> watched;
    bool& outlivedFlag;
};

TEST_F(EditorWindow, ClosingWithAnUpdateDialogOpenLetsGoOfTheLookAndFeelLast)
{
    openEditor();
    auto& content = view->content;
    bool boxOutlivedLook = true, dialogOutlivedLook = true;
    content.updateDialogBody = std::make_unique<Watching<juce::TextEditor>>(content.lookAndFeel, boxOutlivedLook);
    content.updateDialog = std::make_unique<Watching<juce::AlertWindow>>(
        content.lookAndFeel, dialogOutlivedLook, "MOTTLEWEFT UPDATE AVAILABLE", "notes", juce::MessageBoxIconType::InfoIcon);
    content.updateDialog->addCustomComponent(content.updateDialogBody.get());
    content.updateDialog->addToDesktop();
    content.updateDialog->setVisible(true);
    testsupport::pumpPostedMessages();

    closeEditor();
    EXPECT_FALSE(dialogOutlivedLook);
    EXPECT_FALSE(boxOutlivedLook);
}

} // namespace
