// The presets folder and its files: where it is, what is listed, what a save writes (and where it
// never writes), what a failed write leaves behind, and what a delete removes.

#include <functional>
#include <map>
#include <ostream>

#include <unistd.h>

#include "PresetFixture.h"
#include "editor/PresetTexts.h"
#include "support/FileSizeLimit.h"

namespace
{

using Presets = PresetFixture;
using Status = PresetManager::SaveStatus;

// Every file and folder below root, by path, with each file's contents, skipping the folder skip.
std::map<juce::String, juce::String> snapshot(const juce::File& root, const juce::File& skip)
{
    std::map<juce::String, juce::String> entries;
    for (const auto& entry :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        // A default File as skip leaves nothing out, since no entry equals it or lies below it.
        // Otherwise the folder itself is left out as well as its contents.
        if (file == skip || file.isAChildOf(skip))
            continue;
        // The marker stands in for contents, so an empty folder that appears, or a file turned
        // into a folder, shows up as a difference.
        entries[file.getFullPathName()] = file.existsAsFile() ? file.loadFileAsString() : "<folder>";
    }
    return entries;
}

TEST_F(Presets, TheFolderIsMottleweftPresetsInTheDocumentsFolderWithItsParentsCreated)
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    EXPECT_EQ(presetsDir(), documents.getChildFile("Mottleweft").getChildFile("Presets"));
    EXPECT_TRUE(presetsDir().isDirectory());

    productFolder().deleteRecursively();
    EXPECT_TRUE(manager.createPresetsDir());
    EXPECT_TRUE(presetsDir().isDirectory());
    EXPECT_TRUE(manager.createPresetsDir()) << "an existing folder is fine";
}

TEST_F(Presets, ListsOnlyXmlFilesSortedIgnoringCase)
{
    // None of these files holds a preset: the list goes by file name and does not depend on the
    // contents.
    writePresetFile("b", "x");
    writePresetFile("A", "x");
    writePresetFile("a.b", "x");
    writePresetFile("C", "x"); // before "a.b" and "b" if case counted
    ASSERT_TRUE(presetsDir().getChildFile("c.txt").replaceWithText("x"));
    // A folder whose name ends in .xml is not listed, and the file inside it shows that the search
    // does not go down into folders.
    ASSERT_TRUE(presetsDir().getChildFile("d.xml").createDirectory());
    ASSERT_TRUE(presetsDir().getChildFile("d.xml").getChildFile("e.xml").replaceWithText("x"));

    EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "A", "a.b", "b", "C" }));

    presetsDir().deleteRecursively();
    EXPECT_TRUE(manager.getPresetNames().isEmpty()) << "a missing folder lists nothing";
}

TEST_F(Presets, SaveWritesTheTrimmedNameWithTheWholeTreeAndReplacesAnEarlierFile)
{
    processor.apvts.state.setProperty("uiScale", 1.5, nullptr);
    processor.apvts.state.setProperty("uiGateExpanded", 0, nullptr);
    // This first file holds other parameter values than the second save, so anything left over
    // from it fails the comparison at the end.
    manager.savePreset("My Preset");
    const auto saved = setDistinctValues();

    const auto result = manager.savePreset("  My Preset  ");
    EXPECT_EQ(result.status, Status::saved);
    EXPECT_EQ(result.name, "My Preset");
    EXPECT_EQ(result.file, presetsDir().getChildFile("My Preset.xml"));
    EXPECT_TRUE(presetTexts::saveFailedMessage(result).isEmpty());
    EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "My Preset" })) << "no temporary file is left";

    const auto text = result.file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
    EXPECT_EQ(xml->getStringAttribute("presetName"), "My Preset");
    EXPECT_EQ(xml->getStringAttribute("uiScale"), "1.5");
    EXPECT_EQ(xml->getStringAttribute("uiGateExpanded"), "0");

    // The second save replaced the first: every value is the current one.
    EXPECT_EQ(xml->getNumChildElements(), (int) saved.size());
    for (const auto* parameter : processor.apvts.processor.getParameters())
    {
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&>(*parameter);
        const auto* child = xml->getChildByAttribute("id", ranged.paramID);
        ASSERT_NE(child, nullptr) << ranged.paramID;
        // getValue is normalised from 0 to 1 while the file holds real units, so the value is
        // converted before comparing.
        EXPECT_FLOAT_EQ((float) child->getDoubleAttribute("value"), ranged.convertFrom0to1(ranged.getValue()))
            << ranged.paramID;
    }
}

TEST_F(Presets, NamesNeverWriteOutsideTheFolder)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto tmp = juce::File("/tmp");
    // /tmp is shared with other processes, so the name is random: a fixed one could meet a file
    // left there by something else.
    const auto probe = "mottleweft-preset-probe-" + juce::String::toHexString(juce::Random().nextInt64());

    // Files that a name read as a path would replace.
    ASSERT_TRUE(productFolder().getChildFile("x.xml").replaceWithText("keep"));
    ASSERT_TRUE(home.getChildFile("x.xml").replaceWithText("keep"));
    ASSERT_TRUE(presetsDir().getChildFile("a").createDirectory());
    // Taken once the planted files are in place and before the first save. The presets folder is
    // left out because the saves are meant to change it.
    const auto outside = snapshot(home, presetsDir());

    const struct
    {
        juce::String typed;
        Status status;
        // The name once the characters that are not allowed have gone and the ends are trimmed:
        // "../../x" loses two slashes and becomes "....x", and " / " has nothing left but blanks,
        // which makes it an empty name.
        juce::String stored;
    } cases[] = {
        { "../x", Status::saved, "..x" },
        { "../../x", Status::saved, "....x" },
        { "/tmp/" + probe, Status::saved, "tmp" + probe },
        { "~/x", Status::saved, "~x" },
        { "~", Status::saved, "~" },
        { "a/b", Status::saved, "ab" },
        { "a\\b", Status::saved, "ab" },
        { "..", Status::saved, ".." },
        { "Lead: \"Pad\" #2?", Status::saved, "Lead Pad 2" },
        { " / ", Status::emptyName, "" },
        { "", Status::emptyName, "" },
        { "  \t ", Status::emptyName, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const auto result = manager.savePreset(c.typed);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.name, c.stored);
        EXPECT_TRUE(presetTexts::saveFailedMessage(result).isEmpty());
        if (c.status == Status::saved)
        {
            EXPECT_EQ(result.file.getParentDirectory(), presetsDir());
            EXPECT_EQ(result.file.getFileName(), c.stored + ".xml");
            EXPECT_TRUE(result.file.existsAsFile());
            EXPECT_TRUE(manager.getPresetNames().contains(c.stored));
            EXPECT_EQ(manager.loadPreset(c.stored), PresetManager::LoadStatus::loaded)
                << "listed, so loadable";
        }
    }

    EXPECT_EQ(snapshot(home, presetsDir()), outside);
    EXPECT_FALSE(tmp.getChildFile(probe + ".xml").exists());
    // Nine of the rows are saved and two of them share the file "ab.xml", which leaves eight; the
    // folder "a" is not counted.
    EXPECT_EQ(presetsDir().getNumberOfChildFiles(juce::File::findFiles), 8) << "\"a/b\" and \"a\\b\" are one";
}

// One way for a write to fail. prepare sets it up before the save, restore undoes what must be
// undone at once; a case that cannot be made here (a read-only folder for the superuser) says so.
struct FailedWrite
{
    const char* what;
    std::function<bool(const juce::File& presetsDir, const juce::File& target)> prepare;
    // May be empty, so it has to be tested before the call: calling an empty std::function throws.
    std::function<void()> restore;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailedWrite; without it a failing case would be printed as raw bytes.
void PrintTo(const FailedWrite& failedWrite, std::ostream* out)
{
    *out << failedWrite.what;
}

class PresetWriteFailure : public PresetFixture, public testing::WithParamInterface<FailedWrite>
{
};

TEST_P(PresetWriteFailure, IsReportedAndLeavesTheOldFileIntact)
{
    const auto target = presetsDir().getChildFile("Keep.xml");
    ASSERT_EQ(manager.savePreset("Keep").status, Status::saved);
    // The values now differ from those in Keep.xml, so a save that got through would alter the
    // file and be noticed.
    setDistinctValues();

    const bool prepared = GetParam().prepare(presetsDir(), target);
    // Taken after prepare, so that what prepare itself changes counts as the starting point. The
    // empty second argument keeps the presets folder in, where a leftover temporary file would
    // show.
    const auto before = snapshot(productFolder(), {});
    const auto result = manager.savePreset("Keep");
    // Comes before the skip and the checks: a file size limit still in force would hit whatever
    // this process writes next.
    if (GetParam().restore)
        GetParam().restore();
    if (!prepared)
        GTEST_SKIP() << GetParam().what << " cannot be made for this user";

    EXPECT_EQ(result.status, Status::writeFailed);
    EXPECT_EQ(result.name, "Keep");
    EXPECT_EQ(result.file, target);
    const auto message = presetTexts::saveFailedMessage(result);
    EXPECT_TRUE(message.contains("\"Keep\"")) << message;
    EXPECT_TRUE(message.contains(target.getFullPathName())) << message;

    presetsDir().setReadOnly(false, true);
    EXPECT_EQ(snapshot(productFolder(), {}), before) << "nothing changed, nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetWriteFailure,
    testing::Values(
        FailedWrite { "a full disk",
                      [](const juce::File&, const juce::File&) { return testsupport::limitFileSize(); },
                      testsupport::liftFileSizeLimit },
        FailedWrite { "a read-only folder",
                      [](const juce::File& folder, const juce::File&)
                      {
                          folder.setReadOnly(true);
                          // The superuser writes there all the same.
                          return access(folder.getFullPathName().toRawUTF8(), W_OK) != 0;
                      },
                      {} },
        FailedWrite { "a folder in place of the file",
                      [](const juce::File&, const juce::File& target)
                      {
                          // The file goes first because its name must be free for the folder.
                          // inside.txt gives the snapshot something to miss if the save cleared
                          // the folder away.
                          return target.deleteFile() && target.createDirectory()
                                 && target.getChildFile("inside.txt").replaceWithText("kept");
                      },
                      {} }),
    [](const testing::TestParamInfo<FailedWrite>& testInfo)
    {
        // Test names may hold only letters, digits and underscores: "a read-only folder" becomes
        // "a_readonly_folder".
        return juce::String(testInfo.param.what)
            .replaceCharacter(' ', '_')
            .removeCharacters("-")
            .toStdString();
    });

TEST_F(Presets, DeleteRemovesOnlyThatFile)
{
    manager.savePreset("a");
    manager.savePreset("b");
    // Three neighbours that a loose match would take: the same name with another extension, a
    // folder with the right extension, and an .xml file one level up.
    ASSERT_TRUE(presetsDir().getChildFile("a.txt").replaceWithText("x"));
    ASSERT_TRUE(presetsDir().getChildFile("c.xml").createDirectory());
    ASSERT_TRUE(productFolder().getChildFile("victim.xml").replaceWithText("x"));

    EXPECT_TRUE(manager.deletePreset("a"));
    EXPECT_FALSE(presetsDir().getChildFile("a.xml").exists());
    EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "b" }));
    EXPECT_TRUE(presetsDir().getChildFile("a.txt").existsAsFile());

    EXPECT_FALSE(manager.deletePreset("a")) << "already gone";
    EXPECT_FALSE(manager.deletePreset("c"));
    EXPECT_TRUE(presetsDir().getChildFile("c.xml").isDirectory()) << "a folder is no preset";
    EXPECT_FALSE(manager.deletePreset("../victim"));
    EXPECT_FALSE(manager.deletePreset("x/../b")) << "out of the folder and back in as another name";
    // getChildFile returns an absolute path as it is, so a name like this one would reach
    // victim.xml if it went straight into that call.
    EXPECT_FALSE(manager.deletePreset(presetsDir().getParentDirectory().getFullPathName() + "/victim"));
    EXPECT_TRUE(productFolder().getChildFile("victim.xml").existsAsFile());
    EXPECT_FALSE(manager.deletePreset(""));
    // b.xml is the file that "x/../b" resolves to, so its presence shows that the name was refused
    // and not tidied up first.
    EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "b" }));
}

} // namespace
