// Loading a preset and resetting to the defaults: every value in one named undo step, older presets
// repaired, and files that are no preset (or no file at all) changing nothing.

#include <string>

#include "PresetFixture.h"

namespace
{

using Presets = PresetFixture;
using Status = PresetManager::LoadStatus;

// The current value in real units, the form in which presets store it. id must name an existing
// parameter, since getParameter returns null for any other.
float realValue(MottleweftAudioProcessor& processor, const juce::String& id)
{
    const auto* parameter = processor.apvts.getParameter(id);
    return parameter->convertFrom0to1(parameter->getValue());
}

// nested(2) gives "<a><a></a></a>". Every level is closed, so a file built from it is well formed
// and stands out by its depth alone.
std::string nested(int levels)
{
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "<a>";
    for (int level = 0; level < levels; ++level)
        text += "</a>";
    return text;
}

TEST_F(Presets, LoadRestoresEveryValueInOneUndoStep)
{
    const auto saved = setDistinctValues();
    ASSERT_EQ(manager.savePreset("My Preset").status, PresetManager::SaveStatus::saved);
    manager.resetToDefaults();
    // Drops the undo step that the reset made, so that the load's step is the only one when
    // canUndo is checked below.
    settle();
    expectSameValues(values(), defaults());

    EXPECT_EQ(manager.loadPreset("My Preset"), Status::loaded);
    expectSameValues(values(), saved);
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Load Preset: My Preset");

    ASSERT_TRUE(processor.undoManager.undo());
    expectSameValues(values(), defaults());
    EXPECT_FALSE(processor.undoManager.canUndo()) << "the load is a single step";

    ASSERT_TRUE(processor.undoManager.redo());
    expectSameValues(values(), saved);
}

TEST_F(Presets, LoadRepairsAnOlderPresetFillsWhatItLacksAndTakesOnlyItsSectionFlags)
{
    // A byte-order mark, a root in other letter case, a legacy division index, an unknown
    // parameter; no section flag but the gate's.
    writePresetFile("Old", juce::String(juce::CharPointer_UTF8(
                               "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<parameters presetName=\"Elsewhere\" uiScale=\"2.0\" "
                               "uiGateExpanded=\"0\">\r\n"
                               "  <PARAM id=\"grainDiv0\" value=\"4\"/>\r\n"
                               "  <PARAM id=\"bandGain1\" value=\"-6\"/>\r\n"
                               "  <PARAM id=\"futureParam0\" value=\"3\"/>\r\n"
                               "</parameters>\r\n")));
    processor.apvts.state.setProperty("uiScale", 1.25, nullptr);
    processor.apvts.state.setProperty("uiBandsExpanded", 0, nullptr);
    processor.apvts.state.setProperty("uiGateExpanded", 1, nullptr);
    // Moves every parameter off its default, so one that the file lacks passes below only if the
    // load put the default back. It also clears the undo history.
    setDistinctValues();

    EXPECT_EQ(manager.loadPreset("Old"), Status::loaded);
    // The step is named after the file, not after the presetName "Elsewhere" stored in it.
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Load Preset: Old");

    for (const auto& row : expected::hostOrder())
    {
        const auto id = juce::String(row.id);
        const auto* parameter = processor.apvts.getParameter(id);
        // The default is expected unless the file says otherwise. Its single grainDiv0 index 4 has
        // to arrive as two parameters, 1 and 8 for the division 1/8.
        auto expectedValue = parameter->convertFrom0to1(parameter->getDefaultValue());
        if (id == "grainSyncNum0")
            expectedValue = 1.0f;
        else if (id == "grainSyncDen0")
            expectedValue = 8.0f;
        else if (id == "bandGain1")
            expectedValue = -6.0f;
        EXPECT_FLOAT_EQ(realValue(processor, id), expectedValue) << id;
    }

    const auto& state = processor.apvts.state;
    EXPECT_EQ((int) state["uiGateExpanded"], 0);
    EXPECT_EQ((int) state["uiBandsExpanded"], 0) << "a flag the preset lacks stays";
    EXPECT_EQ((double) state["uiScale"], 1.25) << "the scale is the window's";
    EXPECT_FALSE(state.hasProperty("presetName"));
}

TEST_F(Presets, FilesThatAreNoPresetChangeNothing)
{
    ASSERT_TRUE(presetsDir().getChildFile("Folder.xml").createDirectory());
    // Exists so that notFound for "../Outside" comes from the name being refused and not from a
    // missing file.
    ASSERT_TRUE(productFolder().getChildFile("Outside.xml").replaceWithText("<Parameters/>"));

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // All the files below but the empty one carry this value and a cleared gate flag, so one that
    // was applied even in part would show in the checks.
    const std::string masterOut = "<PARAM id=\"masterOut\" value=\"-12\"/>";
    // Expands to little: a is 10 characters, b is five of those, 50, and c is five of those again,
    // 250. The file is refused without being large.
    const std::string laughs = "<!DOCTYPE Parameters [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;\">]>";
    // A good preset, reached only under its own name.
    writePresetFile("Inside", "<Parameters uiGateExpanded=\"0\">" + masterOut + "</Parameters>");

    // Huge is well formed and merely long: 5 << 20 is 5,242,880 spaces, or 5 MiB.
    const struct
    {
        const char* name;
        std::string text; // the file's bytes; no file when absent
        // Tells the empty file from no file at all, as text is "" for both. "Folder" has false
        // because its folder was made above.
        bool hasFile;
        Status status;
    } cases[] = {
        { "Foreign", declaration + "<Other uiGateExpanded=\"0\">" + masterOut + "</Other>", true,
          Status::notAPreset },
        { "Broken", declaration + "<Parameters uiGateExpanded=\"0\">" + masterOut, true, Status::notAPreset },
        { "Bomb", "<Parameters uiGateExpanded=\"0\">" + masterOut + nested(100000) + "</Parameters>", true,
          Status::notAPreset },
        { "Entities", declaration + laughs + "<Parameters uiGateExpanded=\"0\" x=\"&c;\">" + masterOut
                          + "</Parameters>",
          true, Status::notAPreset },
        { "NotUtf8", "<Parameters uiGateExpanded=\"0\" x=\"\xff\xfe\">" + masterOut + "</Parameters>", true,
          Status::notAPreset },
        { "Huge",
          "<Parameters uiGateExpanded=\"0\">" + masterOut + std::string(5 << 20, ' ') + "</Parameters>", true,
          Status::notAPreset },
        { "Empty", "", true, Status::notAPreset },
        { "Folder", "", false, Status::notFound },
        { "Missing", "", false, Status::notFound },
        { "", "", false, Status::notFound },
        { "../Outside", "", false, Status::notFound },
        { "x/../Inside", "", false, Status::notFound },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.hasFile)
        {
            // replaceWithData deletes the file when given nothing to write.
            const auto file = presetsDir().getChildFile(juce::String(c.name) + ".xml");
            ASSERT_TRUE(c.text.empty() ? file.create().wasOk()
                                       : file.replaceWithData(c.text.data(), c.text.size()));
        }
        processor.apvts.state.setProperty("uiGateExpanded", 1, nullptr);
        // Also takes back the change to masterMix from the turn before and clears the undo
        // history, so a step found after the load can only be the load's own.
        const auto before = setDistinctValues();

        EXPECT_EQ(manager.loadPreset(c.name), c.status);
        expectSameValues(values(), before);
        EXPECT_EQ((int) processor.apvts.state["uiGateExpanded"], 1);
        EXPECT_FALSE(processor.undoManager.canUndo());

        // No named step is left open for the next change to fall into.
        auto* parameter = processor.apvts.getParameter("masterMix");
        // Picks a value on the other side of the middle, 0.6 to 0.25 or 0.5 to 0.75, so the
        // parameter really changes; setting the value it already has would record nothing.
        parameter->setValueNotifyingHost(parameter->getValue() > 0.5f ? 0.25f : 0.75f);
        // Writes the waiting parameter change into the tree now, where the undo manager records
        // it, instead of leaving it to a timer.
        processor.apvts.copyState();
        EXPECT_TRUE(processor.undoManager.canUndo());
        // The new step has no name. Had the failed load left its own step open, the change would
        // carry a "Load Preset" name.
        EXPECT_EQ(processor.undoManager.getUndoDescription(), juce::String());
    }
}

TEST_F(Presets, ResetRestoresEveryDefaultInOneUndoStep)
{
    processor.apvts.state.setProperty("uiLfoExpanded", 0, nullptr);
    processor.apvts.state.setProperty("uiScale", 1.5, nullptr);
    // Comes after the two properties are set and clears the history, so the reset is the only step
    // there is to undo.
    const auto changed = setDistinctValues();

    manager.resetToDefaults();
    expectSameValues(values(), defaults());
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Reset");
    EXPECT_EQ((int) processor.apvts.state["uiLfoExpanded"], 0) << "the section flags stay";
    EXPECT_EQ((double) processor.apvts.state["uiScale"], 1.5);

    ASSERT_TRUE(processor.undoManager.undo());
    expectSameValues(values(), changed);
    EXPECT_FALSE(processor.undoManager.canUndo()) << "the reset is a single step";
}

} // namespace
