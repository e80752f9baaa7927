// The MIDI-learn map file: what a save writes and when, what a failed write leaves, and how each
// kind of file (hostile ones among them) loads when a processor is constructed.

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MidiLearnFixture.h"
#include "processor/XmlText.h"
#include "support/FileSizeLimit.h"
#include "support/FsyncGate.h"

namespace
{

using MidiMapFileTest = MidiLearnFixture;

const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// The text of a map file with these entries, in the order given.
juce::String mapText(const std::vector<std::pair<int, juce::String>>& entries)
{
    if (entries.empty())
        return juce::String(declaration) + "<MidiMap/>\r\n";

    auto text = juce::String(declaration) + "<MidiMap>\r\n";
    for (const auto& [cc, paramId] : entries)
        text << "  <Entry cc=\"" << cc << "\" param=\"" << paramId << "\"/>\r\n";
    return text + "</MidiMap>\r\n";
}

TEST_F(MidiMapFileTest, SaveWritesTheBindingsInAscendingControllerOrder)
{
    learn("lfoRate2", 74);
    learn("bandCenter0", 1);
    EXPECT_FALSE(mapFile().exists()) << "only a save writes";

    midiLearn().saveMidiMapIfDirty();

    EXPECT_EQ(mapFile().loadFileAsString(), juce::String(declaration)
                                                + "<MidiMap>\r\n"
                                                  "  <Entry cc=\"1\" param=\"bandCenter0\"/>\r\n"
                                                  "  <Entry cc=\"74\" param=\"lfoRate2\"/>\r\n"
                                                  "</MidiMap>\r\n");
}

TEST_F(MidiMapFileTest, AnEmptyMapIsWrittenAsAnEmptyElement)
{
    learn("bandGain0", 3);
    midiLearn().clearAllMappings();
    midiLearn().saveMidiMapIfDirty();
    EXPECT_EQ(mapFile().loadFileAsString(), mapText({}));
}

TEST_F(MidiMapFileTest, NothingIsRewrittenUntilTheBindingsChange)
{
    midiLearn().saveMidiMapIfDirty();
    EXPECT_FALSE(mapFile().exists()) << "a fresh processor has nothing to write";

    learn("bandGain0", 3);
    midiLearn().saveMidiMapIfDirty();
    ASSERT_TRUE(mapFile().deleteFile());
    midiLearn().saveMidiMapIfDirty();
    EXPECT_FALSE(mapFile().exists());

    // Neither cancelling nor clearing a parameter without a binding changes anything.
    midiLearn().setLearnTarget("bandGain1");
    midiLearn().cancelLearn();
    midiLearn().setLearnTarget("bandGain1");
    midiLearn().clearMapping("bandGain1");
    EXPECT_EQ(midiLearn().getLearnTarget(), juce::String());
    midiLearn().saveMidiMapIfDirty();
    EXPECT_FALSE(mapFile().exists());

    // Learning the binding that already exists rewrites the file.
    learn("bandGain0", 3);
    midiLearn().saveMidiMapIfDirty();
    EXPECT_TRUE(mapFile().existsAsFile());
    ASSERT_TRUE(mapFile().deleteFile());

    midiLearn().clearMapping("bandGain0");
    midiLearn().saveMidiMapIfDirty();
    EXPECT_EQ(mapFile().loadFileAsString(), mapText({}));
}

TEST_F(MidiMapFileTest, ASavedMapLoadsIntoTheNextProcessor)
{
    learn("bandGain0", 3);
    learn("grainFreeze1", 64);
    midiLearn().saveMidiMapIfDirty();

    createProcessor();
    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), 3);
    EXPECT_EQ(midiLearn().getCCForParam("grainFreeze1"), 64);
    process({ cc(3, 127), cc(64, 127) });
    EXPECT_EQ(plain("bandGain0"), 24.0f);
    EXPECT_EQ(plain("grainFreeze1"), 1.0f);
}

TEST_F(MidiMapFileTest, ControllerChangesDoNotWaitForTheFileWrite)
{
    learn("bandGain0", 3);

    testsupport::FsyncGate gate;
    std::thread saver([this] { midiLearn().saveMidiMapIfDirty(); });
    const bool writing = gate.waitUntilHeld(5000);

    // The host's block applies and learns while the file is in the middle of being written.
    auto block = std::async(std::launch::async, [this] {
        process({ cc(3, 127) });
        midiLearn().setLearnTarget("bandGain1");
        process({ cc(4, 0) });
    });
    const bool blockFinished
        = writing && block.wait_for(std::chrono::seconds(2)) == std::future_status::ready;

    gate.release();
    saver.join();
    block.wait();
    ASSERT_TRUE(writing);
    EXPECT_TRUE(blockFinished) << "a controller change waited for the disk";
    EXPECT_EQ(plain("bandGain0"), 24.0f);

    // The write held the map as it was when it started; the binding learned meanwhile comes next.
    EXPECT_EQ(mapFile().loadFileAsString(), mapText({ { 3, "bandGain0" } }));
    midiLearn().saveMidiMapIfDirty();
    EXPECT_EQ(mapFile().loadFileAsString(), mapText({ { 3, "bandGain0" }, { 4, "bandGain1" } }));
}

struct LoadCase
{
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, int>> bindings; // parameter id and controller, -1 for none
};

void PrintTo(const LoadCase& loadCase, std::ostream* out)
{
    *out << loadCase.name;
}

const std::string byteOrderMark = "\xef\xbb\xbf";
const std::string oneEntry = "<Entry cc=\"1\" param=\"bandGain0\"/>";

// A map with oneEntry whose text, padded by a comment, is exactly `bytes` long.
std::string mapOfLength(size_t bytes)
{
    const std::string head = "<MidiMap>" + oneEntry + "<!--";
    const std::string tail = "--></MidiMap>";
    return head + std::string(bytes - head.size() - tail.size(), ' ') + tail;
}

// oneEntry below elements nested `levels` deep, which the framework's parser would recurse into
// until the stack runs out.
std::string nestingBomb(int levels)
{
    std::string text = "<MidiMap>" + oneEntry;
    for (int level = 0; level < levels; ++level)
        text += "<a>";
    for (int level = 0; level < levels; ++level)
        text += "</a>";
    return text + "</MidiMap>";
}

// A document type declaring entities that each stand for ten of the one before (the "billion
// laughs" of XML), the last one used in an entry.
std::string entityBomb(int levels)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE MidiMap [\n<!ENTITY e0 \"lol\">\n";
    for (int level = 1; level < levels; ++level)
    {
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            text += "&e" + std::to_string(level - 1) + ";";
        text += "\">\n";
    }
    return text + "]>\n<MidiMap>" + oneEntry + "<Entry cc=\"2\" param=\"&e" + std::to_string(levels - 1)
           + ";\"/></MidiMap>";
}

class MidiMapLoad : public MidiLearnFixture, public testing::WithParamInterface<LoadCase>
{
protected:
    void SetUp() override { removeMapFolder(); }
};

TEST_P(MidiMapLoad, LoadsTheUsableEntriesAndNeverRewrites)
{
    const auto& c = GetParam();
    ASSERT_TRUE(mapFile().getParentDirectory().createDirectory());
    // The framework deletes a file that it is to replace with no data.
    ASSERT_TRUE(c.text.empty() ? mapFile().create().wasOk()
                               : mapFile().replaceWithData(c.text.data(), c.text.size()));

    createProcessor();

    for (const auto& [paramId, controller] : c.bindings)
    {
        SCOPED_TRACE(paramId);
        EXPECT_EQ(midiLearn().getCCForParam(paramId), controller);

        // Each binding works the other way too: its controller moves that parameter.
        if (controller >= 0 && controller < 128 && processor->apvts.getParameter(paramId) != nullptr)
        {
            process({ cc(controller, 127) });
            EXPECT_EQ(normalised(paramId), 1.0f);
        }
    }

    // Controllers that lost their parameter, or were never bound, move nothing.
    for (const char* paramId : { "bandGain0", "bandGain1", "bandGain2" })
        processor->apvts.getParameter(paramId)->setValueNotifyingHost(0.25f);
    for (int controller = 0; controller < 128; ++controller)
        process({ cc(controller, 127) });
    for (const auto& [paramId, controller] : c.bindings)
    {
        if (controller < 0)
        {
            EXPECT_EQ(normalised(paramId), 0.25f) << paramId;
        }
    }

    midiLearn().saveMidiMapIfDirty();
    juce::MemoryBlock after;
    ASSERT_TRUE(mapFile().loadFileAsData(after));
    EXPECT_TRUE(after.matches(c.text.data(), c.text.size())) << "loading marks nothing to write";
}

INSTANTIATE_TEST_SUITE_P(
    Files, MidiMapLoad,
    testing::Values(
        LoadCase { "ForeignRootAndChildTags",
                   "<Bindings><Binding cc=\"3\" param=\"bandGain0\"/><Entry cc=\"4\" param=\"bandGain1\"/>"
                   "</Bindings>",
                   { { "bandGain0", 3 }, { "bandGain1", 4 } } },
        LoadCase { "NegativeMissingOrEmpty",
                   "<MidiMap><Entry cc=\"-1\" param=\"bandGain0\"/><Entry param=\"bandGain1\"/>"
                   "<Entry cc=\"5\" param=\"\"/><Entry cc=\"6\"/></MidiMap>",
                   { { "bandGain0", -1 }, { "bandGain1", -1 } } },
        LoadCase { "NumbersReadLikeAtoi",
                   "<MidiMap><Entry cc=\"12abc\" param=\"bandGain0\"/><Entry cc=\" +9\" param=\"bandGain1\"/>"
                   "<Entry cc=\"abc\" param=\"bandGain2\"/></MidiMap>",
                   { { "bandGain0", 12 }, { "bandGain1", 9 }, { "bandGain2", 0 } } },
        LoadCase { "LaterEntryForAControllerWins",
                   "<MidiMap><Entry cc=\"7\" param=\"bandGain0\"/><Entry cc=\"7\" param=\"bandGain1\"/>"
                   "</MidiMap>",
                   { { "bandGain0", -1 }, { "bandGain1", 7 } } },
        LoadCase { "LaterEntryForAParameterWins",
                   "<MidiMap><Entry cc=\"7\" param=\"bandGain0\"/><Entry cc=\"8\" param=\"bandGain0\"/>"
                   "<Entry cc=\"9\" param=\"bandGain1\"/></MidiMap>",
                   { { "bandGain0", 8 }, { "bandGain1", 9 } } },
        LoadCase { "HighControllersAndUnknownIdsKept",
                   "<MidiMap><Entry cc=\"300\" param=\"bandGain0\"/><Entry cc=\"5\" param=\"noSuchParameter\"/>"
                   "</MidiMap>",
                   { { "bandGain0", 300 }, { "noSuchParameter", 5 } } },
        LoadCase { "MalformedXml", "<MidiMap><Entry cc=\"1\" param=\"bandGain0\"/>", { { "bandGain0", -1 } } },
        LoadCase { "NotXml", "cc=1 param=bandGain0", { { "bandGain0", -1 } } },
        LoadCase { "EmptyFile", "", { { "bandGain0", -1 } } },
        LoadCase { "ByteOrderMarkAtTheSizeLimit", byteOrderMark + mapOfLength(mottleweft::maxXmlTextBytes),
                   { { "bandGain0", 1 } } },
        LoadCase { "OneByteOverTheSizeLimit", mapOfLength(mottleweft::maxXmlTextBytes + 1),
                   { { "bandGain0", -1 } } },
        LoadCase { "NestingBomb", nestingBomb(200000), { { "bandGain0", -1 } } },
        LoadCase { "EntityBomb", entityBomb(10), { { "bandGain0", -1 } } },
        // The framework's parser would read the named file in to look the entity up: one that never
        // ends holds the host until its memory runs out.
        LoadCase { "ExternalEntity",
                   "<!DOCTYPE MidiMap SYSTEM \"/dev/zero\"><MidiMap>" + oneEntry
                       + "<Entry cc=\"2\" param=\"&e;\"/></MidiMap>",
                   { { "bandGain0", -1 } } }),
    [](const testing::TestParamInfo<LoadCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(MidiMapFileTest, ClearingAHandEditedDuplicateLeavesNoBindingBehind)
{
    ASSERT_TRUE(mapFile().getParentDirectory().createDirectory());
    ASSERT_TRUE(mapFile().replaceWithText("<MidiMap><Entry cc=\"7\" param=\"bandGain0\"/>"
                                          "<Entry cc=\"8\" param=\"bandGain0\"/>"
                                          "<Entry cc=\"8\" param=\"bandGain1\"/></MidiMap>"));
    createProcessor();
    EXPECT_EQ(midiLearn().getCCForParam("bandGain0"), -1);
    EXPECT_EQ(midiLearn().getCCForParam("bandGain1"), 8);

    midiLearn().clearMapping("bandGain1");
    midiLearn().saveMidiMapIfDirty();
    EXPECT_EQ(mapFile().loadFileAsString(), mapText({}));
}

// A failed write keeps the bindings marked as changed, so that they reach the file as soon as it
// can be written again, even when nothing else changes before the session ends.
TEST_F(MidiMapFileTest, AFailedWriteIsRetriedUntilTheFileCanBeWritten)
{
    // A folder in place of the file: nothing loads and nothing can be written.
    ASSERT_TRUE(mapFile().createDirectory());
    ASSERT_TRUE(mapFile().getChildFile("keep").create());
    createProcessor();
    learn("bandGain0", 3);
    midiLearn().saveMidiMapIfDirty();
    midiLearn().saveMidiMapIfDirty();
    ASSERT_TRUE(mapFile().isDirectory());
    EXPECT_TRUE(mapFile().getChildFile("keep").existsAsFile());

    ASSERT_TRUE(mapFile().deleteRecursively());
    midiLearn().saveMidiMapIfDirty();
    EXPECT_EQ(mapFile().loadFileAsString(), mapText({ { 3, "bandGain0" } }));
}

TEST_F(MidiMapFileTest, AWriteCutShortLeavesTheOldFileAndIsRetried)
{
    learn("bandGain0", 3);
    midiLearn().saveMidiMapIfDirty();
    const auto before = mapFile().loadFileAsString();

    // Enough bindings for a text longer than the disk takes.
    std::vector<std::pair<int, juce::String>> bindings { { 3, "bandGain0" } };
    for (int controller = 10; controller < 40; ++controller)
    {
        bindings.emplace_back(controller, "parameter" + juce::String(controller));
        learn(bindings.back().second.toRawUTF8(), controller);
    }
    ASSERT_GT(mapText(bindings).getNumBytesAsUTF8(), 1000u);

    ASSERT_TRUE(testsupport::limitFileSize(1000));
    midiLearn().saveMidiMapIfDirty();
    testsupport::liftFileSizeLimit();

    EXPECT_EQ(mapFile().loadFileAsString(), before);
    EXPECT_EQ(mapFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
        << "nothing left behind";

    midiLearn().saveMidiMapIfDirty();
    EXPECT_EQ(mapFile().loadFileAsString(), mapText(bindings));
}

} // namespace
