// Opening, resizing and closing the editor window without putting it on a display, also under
// AddressSanitizer: the bars lay out controls that the content owns and the window's listeners
// point into the content, so what goes first on closing matters.

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/support/EditorUserFiles.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#if defined(__SANITIZE_ADDRESS__)
// The window asks the display's OpenGL for a frame-buffer configuration; Mesa's driver, loaded for
// that, keeps one allocation of its own set-up for good. Only a full unwind (Mesa keeps no frame
// pointers) shows the driver's frames that the suppression names.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLX_mesa.so\n";
}
#endif

namespace
{

// Each test starts without a settings file (no stored scale) and leaves none behind.
class EditorLifetime : public ::testing::Test
{
protected:
    void SetUp() override { mwtest::removeEditorUserFiles(); }
    void TearDown() override { mwtest::removeEditorUserFiles(); }
};

TEST_F(EditorLifetime, OpensResizesAndClosesAgainAndAgain)
{
    MottleweftAudioProcessor processor;

    for (const auto width : { 450, 1350, 1800 })
    {
        SCOPED_TRACE(width);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        ASSERT_NE(editor, nullptr);
        editor->setBoundsConstrained(editor->getBounds().withWidth(width));
        EXPECT_EQ(editor->getWidth(), width);

        // The one-shot nudge fires shortly after opening.
        testsupport::pumpMessagesFor(100);
        EXPECT_EQ(editor->getWidth(), width);
        EXPECT_EQ((double) processor.apvts.state["uiScale"], width / 900.0);
    }
}

// Notes every width a component takes.
struct WidthLog : juce::ComponentListener
{
    std::vector<int> widths;

    void componentMovedOrResized(juce::Component& component, bool, bool wasResized) override
    {
        if (wasResized)
            widths.push_back(component.getWidth());
    }
};

TEST_F(EditorLifetime, NudgesItsWidthOnceShortlyAfterOpening)
{
    MottleweftAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    WidthLog log;
    editor->addComponentListener(&log);

    testsupport::pumpMessagesFor(300);
    // The wider window may also take a new height on its way, a second size change at 901.
    log.widths.erase(std::unique(log.widths.begin(), log.widths.end()), log.widths.end());
    EXPECT_EQ(log.widths, (std::vector<int> { 901, 900 }));
    EXPECT_EQ(editor->getWidth(), 900);

    editor->removeComponentListener(&log);
}

} // namespace
