// The settings file: where it lies, what a processor copies from it into its parameter tree, the
// stored text of each kind of value, and when the file is written.

#include <memory>

#include <gtest/gtest.h>

#include "processor/GlobalUiSettings.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

// All tests use the one path the settings class resolves, so the folder is removed before each
// test to begin without a file and afterwards to leave none. Tests that share it can't run at the
// same time.
class GlobalUiSettingsTest : public testing::Test
{
protected:
    void SetUp() override { testsupport::removeFolderAndEmptyParent(folder()); }
    void TearDown() override { testsupport::removeFolderAndEmptyParent(folder()); }

    static juce::File file() { return GlobalUiSettings::settingsFile(); }
    static juce::File folder() { return file().getParentDirectory(); }

    static void writeFile(const juce::String& text)
    {
        // SetUp has removed the folder, so it has to exist again before the text can be written.
        ASSERT_TRUE(folder().createDirectory());
        ASSERT_TRUE(file().replaceWithText(text));
    }

    // The "VALUE" children of the written file as name=val pairs, in file order.
    static juce::StringArray writtenValues()
    {
        juce::StringArray values;
        // A missing or malformed file parses to null and gives an empty list, so callers see a
        // failed comparison instead of a null access.
        const auto document = juce::XmlDocument::parse(file());
        if (document == nullptr || !document->hasTagName("PROPERTIES"))
            return values;
        for (const auto* value : document->getChildIterator())
            values.add(value->getTagName() + ":" + value->getStringAttribute("name") + "="
                       + value->getStringAttribute("val"));
        return values;
    }
};

TEST_F(GlobalUiSettingsTest, FileLiesInTheMakersFolderOfTheUsersConfigFolder)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    EXPECT_EQ(file(), home.getChildFile(".config/KORRAB/Mottleweft.settings"));

    GlobalUiSettings settings;
    ASSERT_NE(settings.propertiesFile, nullptr);
    EXPECT_EQ(settings.propertiesFile->getFile(), file());

    const auto options = GlobalUiSettings::fileOptions();
    EXPECT_EQ(options.applicationName, "Mottleweft");
    EXPECT_EQ(options.filenameSuffix, "settings");
    EXPECT_EQ(options.folderName, "KORRAB");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.doNotSave);
    // The one-second delay that the timing tests below are built around.
    EXPECT_EQ(options.millisecondsBeforeSaving, 1000);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.processLock, nullptr);

    const char* const names[] = { "uiScale", "uiSpectrumExpanded", "uiBandsExpanded", "uiGateExpanded",
                                  "uiLfoExpanded" };
    ASSERT_EQ(settings.keys.size(), 5);
    for (int index = 0; index < 5; ++index)
    {
        EXPECT_EQ(settings.keys[index].name, names[index]);
        // uiScale, at index 0, is the one fractional value; the four flags are copied as integers.
        EXPECT_EQ(settings.keys[index].isInt, index == 0 ? 0 : 1);
    }
}

TEST_F(GlobalUiSettingsTest, NoFileGivesNoPropertiesAndCreatesNoFile)
{
    {
        // The store goes out of scope before the folder is checked, because destruction is the
        // moment at which a pending change would be written.
        GlobalUiSettings settings;
        EXPECT_EQ(settings.propertiesFile->getAllProperties().size(), 0);
        EXPECT_EQ(settings.propertiesFile->getIntValue("updateAutoCheck", 1), 1);
        EXPECT_EQ(settings.propertiesFile->getValue("updateLastCheck").getLargeIntValue(), 0);

        juce::ValueTree tree("Parameters");
        // Absent keys are skipped, not filled with defaults, so the tree stays without properties.
        settings.copyLayoutKeysInto(tree);
        EXPECT_EQ(tree.getNumProperties(), 0);
    }
    EXPECT_FALSE(folder().exists());
}

TEST_F(GlobalUiSettingsTest, ProcessorCopiesThePresentLayoutKeysWithTheirTypes)
{
    // Besides plain values the file holds three odd entries: text without digits for a flag, which
    // copies as 0; a key in the wrong case, which is not matched; and updateAutoCheck, which is
    // stored here but is no layout key.
    writeFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
              "  <VALUE name=\"uiScale\" val=\"1.25\"/>\n"
              "  <VALUE name=\"uiGateExpanded\" val=\"0\"/>\n"
              "  <VALUE name=\"uiLfoExpanded\" val=\"1\"/>\n"
              "  <VALUE name=\"uiBandsExpanded\" val=\"open\"/>\n"
              "  <VALUE name=\"UISPECTRUMEXPANDED\" val=\"0\"/>\n"
              "  <VALUE name=\"updateAutoCheck\" val=\"0\"/>\n"
              "</PROPERTIES>\n");

    // Construction alone does the copy; nothing else is called before the tree is read.
    MottleweftAudioProcessor processor;
    const auto& tree = processor.apvts.state;

    EXPECT_TRUE(tree["uiScale"].isDouble());
    EXPECT_EQ((double) tree["uiScale"], 1.25);
    const std::pair<const char*, int> flags[] = { { "uiGateExpanded", 0 }, { "uiLfoExpanded", 1 },
                                                  { "uiBandsExpanded", 0 } };
    for (const auto& [key, value] : flags)
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(tree[key].isInt());
        EXPECT_EQ((int) tree[key], value);
    }
    for (const char* absent : { "uiSpectrumExpanded", "UISPECTRUMEXPANDED", "updateAutoCheck" })
        EXPECT_FALSE(tree.hasProperty(absent)) << absent;

    // The copied values must not become something the user can undo.
    EXPECT_FALSE(processor.undoManager.canUndo());
}

// A scale that is present but has no number in it is set as 0.0, unlike an absent one, which
// leaves the property out; readers of the tree can meet a zero scale.
TEST_F(GlobalUiSettingsTest, ScaleWithoutDigitsCopiesAsZero)
{
    writeFile("<PROPERTIES><VALUE name=\"uiScale\" val=\"wide\"/></PROPERTIES>");
    MottleweftAudioProcessor processor;
    EXPECT_TRUE(processor.apvts.state["uiScale"].isDouble());
    EXPECT_EQ((double) processor.apvts.state["uiScale"], 0.0);
}

TEST_F(GlobalUiSettingsTest, ValuesAreStoredAsText)
{
    GlobalUiSettings settings;
    settings.setValue("uiGateExpanded", 0);
    settings.setValue("uiLfoExpanded", true);
    settings.setValue("updateAutoCheck", 1);
    // Needs more than 32 bits, so a store that narrowed the value to int would change it.
    settings.setValue("updateLastCheck", (juce::int64) -1234567890123);
    settings.setValue("uiScale", 1.5);
    settings.setValue("updateNotified", "2026.12.060");

    const auto& set = *settings.propertiesFile;
    EXPECT_EQ(set.getValue("uiGateExpanded"), "0");
    EXPECT_EQ(set.getValue("uiLfoExpanded"), "1");
    EXPECT_EQ(set.getValue("updateAutoCheck"), "1");
    EXPECT_EQ(set.getValue("updateLastCheck"), "-1234567890123");
    EXPECT_EQ(set.getDoubleValue("uiScale"), 1.5);
    EXPECT_EQ(set.getValue("updateNotified"), "2026.12.060");
}

// The first change alone would be written after 1000 ms. The second, at 500 ms, moves that to 1500
// ms, so the check 700 ms later, at about 1200 ms, finds no file only if the delay was restarted.
TEST_F(GlobalUiSettingsTest, ABurstOfChangesIsWrittenOnceASecondAfterTheLast)
{
    GlobalUiSettings settings;
    settings.setValue("uiScale", 1.5);
    testsupport::pumpMessagesFor(500);
    EXPECT_FALSE(file().exists());

    settings.setValue("uiGateExpanded", 0);
    const auto secondChange = juce::Time::getMillisecondCounterHiRes();
    testsupport::pumpMessagesFor(700);
    EXPECT_FALSE(file().exists()) << "the second change restarts the delay";

    ASSERT_TRUE(testsupport::pumpMessagesUntil([] { return file().existsAsFile(); }, 3000));
    // JUCE's timer thread counts down in steps of up to 100 ms, so a restarted delay may end that
    // much early; a delay that was not restarted would have ended 500 ms after the second change.
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - secondChange, 890.0);
    // One document holds both changes, in the order in which the keys were first set.
    EXPECT_EQ(writtenValues(), juce::StringArray({ "VALUE:uiScale=1.5", "VALUE:uiGateExpanded=0" }));

    // Setting a value to the text it already has marks nothing.
    ASSERT_TRUE(file().deleteFile());
    settings.setValue("uiGateExpanded", 0);
    EXPECT_FALSE(settings.propertiesFile->needsToBeSaved());
}

TEST_F(GlobalUiSettingsTest, DestructionWritesAPendingChangeAtOnce)
{
    {
        GlobalUiSettings settings;
        settings.setValue("uiLfoExpanded", 0);
        // 200 ms is well inside the 1000 ms delay, so the file found after the scope comes from
        // the destructor, not the timer.
        testsupport::pumpMessagesFor(200);
        EXPECT_FALSE(file().exists());
    }
    EXPECT_EQ(writtenValues(), juce::StringArray({ "VALUE:uiLfoExpanded=0" }));

    // The next store reads what the first wrote, in file order, and adds new keys after it.
    {
        GlobalUiSettings settings;
        EXPECT_EQ(settings.propertiesFile->getValue("uiLfoExpanded"), "0");
        settings.setValue("updateNotified", "2026.12.060");
    }
    EXPECT_EQ(writtenValues(),
              juce::StringArray({ "VALUE:uiLfoExpanded=0", "VALUE:updateNotified=2026.12.060" }));
}

TEST_F(GlobalUiSettingsTest, AGarbageFileIsReplacedOnTheNextWrite)
{
    // The text has no complete root element, so parsing fails and the store starts empty.
    writeFile("\x01\x02 not a settings file <PROPERTIES");
    {
        GlobalUiSettings settings;
        EXPECT_EQ(settings.propertiesFile->getAllProperties().size(), 0);

        MottleweftAudioProcessor processor;
        EXPECT_FALSE(processor.apvts.state.hasProperty("uiScale"));
    }
    // Both the store and the processor have been destroyed by now without a change, so the old
    // bytes must still be there.
    EXPECT_EQ(file().loadFileAsString(), "\x01\x02 not a settings file <PROPERTIES") << "nothing to write yet";

    {
        GlobalUiSettings settings;
        settings.setValue("uiScale", 2.0);
    }
    // The new document replaces the old bytes whole and holds just the key set since; 2.0 is the
    // text JUCE gives this double.
    EXPECT_EQ(writtenValues(), juce::StringArray({ "VALUE:uiScale=2.0" }));
}

} // namespace
