// The content's 33 ms housekeeping, without a window: the tempo label, the knobs' MIDI-learn marks,
// undo and redo enablement, the MIDI-learn map file, the update dot and the first tick's automatic
// update check, each seen on the tick after the change that it follows.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "editor/MottleweftEditorContent.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/EditorUserFiles.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

constexpr int tickTimeoutMs = 2000;

class ContentTimer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mwtest::removeEditorUserFiles();
        // The automatic update check has its own test below; here it stays out of the way.
        setenv("KORRAB_NO_UPDATE_CHECK", "1", 1);
        processor = std::make_unique<MottleweftAudioProcessor>();
        content = std::make_unique<MottleweftEditorContent>(*processor);
    }

    void TearDown() override
    {
        content.reset();
        processor.reset();
        unsetenv("KORRAB_NO_UPDATE_CHECK");
        mwtest::removeEditorUserFiles();
    }

    // Waits for a tick that starts after this call: it shows a tempo no earlier tick showed. All
    // that a tick does happens in one call, so its other steps are then done too.
    void nextTick()
    {
        marker += 1.0;
        processor->bpm = marker;
        const auto expected = juce::String(marker, 1) + " BPM";
        ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return content->bpmLabel.getText() == expected; },
                                                   tickTimeoutMs));
    }

    // The MIDI-properties of band's learnable knob for paramId (an empty set when there is none).
    const juce::NamedValueSet& knobProperties(int band, const juce::String& paramId)
    {
        static const juce::NamedValueSet none;
        for (const auto& [knob, id] : BandStripTestAccess(*content->strips[band]).learnable())
            if (id == paramId)
                return knob->getProperties();
        ADD_FAILURE() << "no knob for " << paramId;
        return none;
    }

    std::unique_ptr<MottleweftAudioProcessor> processor;
    std::unique_ptr<MottleweftEditorContent> content;
    double marker = 40.0;
};

} // namespace

TEST_F(ContentTimer, TempoLabelShowsTheHostTempoWithOneDecimal)
{
    EXPECT_EQ(content->bpmLabel.getText(), "-- BPM");

    struct TempoCase
    {
        double bpm;
        const char* text;
    };
    for (const auto& testCase : { TempoCase { 128.26, "128.3 BPM" }, { 90.0, "90.0 BPM" },
                                  { 174.96, "175.0 BPM" }, { 60.04, "60.0 BPM" } })
    {
        SCOPED_TRACE(testCase.text);
        processor->bpm = testCase.bpm;
        EXPECT_TRUE(testsupport::pumpMessagesUntil(
            [&] { return content->bpmLabel.getText() == testCase.text; }, tickTimeoutMs))
            << content->bpmLabel.getText();
    }
}

TEST_F(ContentTimer, UndoAndRedoFollowTheUndoManagerOnTheNextTick)
{
    nextTick();
    EXPECT_FALSE(content->undoButton.isEnabled());
    EXPECT_FALSE(content->redoButton.isEnabled());

    // A gesture as a knob drag makes it: a new transaction, then a parameter change, which the
    // parameter tree records on its own timer.
    processor->undoManager.beginNewTransaction();
    processor->apvts.getParameter("grainSize0")->setValueNotifyingHost(0.8f);
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return processor->undoManager.canUndo(); }, tickTimeoutMs));
    nextTick();
    EXPECT_TRUE(content->undoButton.isEnabled());
    EXPECT_FALSE(content->redoButton.isEnabled());

    content->undoButton.triggerClick();
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return processor->undoManager.canRedo(); }, tickTimeoutMs));
    nextTick();
    EXPECT_FALSE(content->undoButton.isEnabled());
    EXPECT_TRUE(content->redoButton.isEnabled());
}

TEST_F(ContentTimer, LearnedBindingReachesTheKnobsAndTheMapFileOnTheNextTick)
{
    const auto mapFile = MidiLearnManager::midiMapFile();
    mapFile.deleteFile();
    nextTick();
    const auto& learned = knobProperties(0, "grainSize0");
    const auto& waiting = knobProperties(2, "grainDensity2");
    EXPECT_EQ((int) learned["midiCC"], -1);

    processor->midiLearn.setLearnTarget("grainSize0");
    nextTick();
    EXPECT_TRUE((bool) learned["midiLearning"]);
    EXPECT_FALSE(mapFile.exists());

    // The controller arrives as it would on the audio thread, and learning moves on to another knob.
    processor->midiLearn.handleCC(21, 64, processor->apvts);
    processor->midiLearn.setLearnTarget("grainDensity2");
    nextTick();
    EXPECT_EQ((int) learned["midiCC"], 21);
    EXPECT_FALSE((bool) learned["midiLearning"]);
    EXPECT_TRUE((bool) waiting["midiLearning"]);

    const auto map = juce::parseXML(mapFile);
    ASSERT_NE(map, nullptr) << "the map file was not written";
    const auto* entry = map->getChildByName("Entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getIntAttribute("cc"), 21);
    EXPECT_EQ(entry->getStringAttribute("param"), "grainSize0");
    mapFile.deleteFile();
}

TEST_F(ContentTimer, UpdateDotFollowsTheStoredLatestVersionWithinOneTick)
{
    auto& settings = processor->uiSettings;
    ASSERT_NE(settings.propertiesFile, nullptr);
    nextTick();
    EXPECT_FALSE(content->knownNewerShown);

    struct LatestCase
    {
        const char* latest;
        bool dot;
    };
    for (const auto& testCase : { LatestCase { "2027.01.001", true }, { "2026.12.060", false },
                                  { "2026.12.061", true }, { "2027.1.1", false } })
    {
        SCOPED_TRACE(testCase.latest);
        settings.setValue("updateLatestKnown", testCase.latest);
        nextTick();
        EXPECT_EQ(content->knownNewerShown, testCase.dot);
    }
}

TEST_F(ContentTimer, FirstTickMakesTheAutomaticCheckUnlessTheEnvironmentSwitchesItOff)
{
    struct EnvironmentCase
    {
        const char* value;
        bool checks;
    };
    for (const auto& testCase : { EnvironmentCase { nullptr, true }, { "0", true }, { "1", false } })
    {
        SCOPED_TRACE(testCase.value == nullptr ? "unset" : testCase.value);
        content.reset();
        processor = std::make_unique<MottleweftAudioProcessor>();
        updateSharedLastCheck() = 0;
        if (testCase.value == nullptr)
            unsetenv("KORRAB_NO_UPDATE_CHECK");
        else
            setenv("KORRAB_NO_UPDATE_CHECK", testCase.value, 1);

        content = std::make_unique<MottleweftEditorContent>(*processor);
        EXPECT_FALSE(content->updateChecker->autoCheckDone());
        nextTick();
        EXPECT_TRUE(content->updateChecker->autoCheckDone());
        // The test build has no update server: a started check fails at once, without a request.
        EXPECT_EQ(processor->updateService.snapshot().state != 0, testCase.checks);
    }
    updateSharedLastCheck() = 0;
}
