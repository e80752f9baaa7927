// Processing instructions, comments and CDATA sections at every place they can stand in the three
// XML texts that come from outside: a host state, a preset file and the MIDI-learn map file. Each
// text either loads whole or is refused whole, and no reading may take long: the framework's parser
// loops for ever on text after an instruction inside an element.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "support/StateBlock.h"
#include "support/TestFolders.h"
#include "support/ThreadsWithinBound.h"

namespace
{

// Longest that reading one text may take, in milliseconds; a few milliseconds are usual.
constexpr int readingBoundMs = 5000;

// Where a construct stands, written with the tokens of fill(): {R} the root's tag, {T} the
// children's tag, {A} and {B} the attributes of the first and second child, @ the construct.
struct Place
{
    const char* name;
    const char* shape;
    bool loadsWithInstruction;
    bool loadsWithComment;
    bool loadsWithCdata;
};

const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

const Place places[] = {
    { "before the declaration", "@{D}<{R}><{T} {A}/><{T} {B}/></{R}>", true, true, false },
    { "between the declaration and the root", "{D}@<{R}><{T} {A}/><{T} {B}/></{R}>", true, true, false },
    { "first in the root", "{D}<{R}>@<{T} {A}/><{T} {B}/></{R}>", true, true, true },
    { "between two children", "{D}<{R}><{T} {A}/>@<{T} {B}/></{R}>", true, true, true },
    { "last in the root", "{D}<{R}><{T} {A}/><{T} {B}/>@</{R}>", true, true, true },
    { "inside a child", "{D}<{R}><{T} {A}>@</{T}><{T} {B}/></{R}>", true, true, true },
    { "followed by blanks and a tag", "{D}<{R}><{T} {A}/>@ \r\n\t<{T} {B}/></{R}>", true, true, true },
    { "followed by a comment and a tag", "{D}<{R}><{T} {A}/>@<!-- c --><{T} {B}/></{R}>", true, true, true },
    { "after text", "{D}<{R}><{T} {A}/>text@<{T} {B}/></{R}>", true, true, true },
    { "followed by text", "{D}<{R}><{T} {A}/>@text<{T} {B}/></{R}>", false, true, true },
    { "within text", "{D}<{R}><{T} {A}/>te@xt<{T} {B}/></{R}>", false, true, true },
    { "followed by a blank and text", "{D}<{R}><{T} {A}/>@ text<{T} {B}/></{R}>", false, true, true },
    { "followed by an entity", "{D}<{R}><{T} {A}/>@&amp;<{T} {B}/></{R}>", false, true, true },
    { "followed by a comment and text", "{D}<{R}><{T} {A}/>@<!-- c -->text<{T} {B}/></{R}>", false, true,
      true },
    { "after a comment, followed by text", "{D}<{R}><{T} {A}/><!-- c -->@text<{T} {B}/></{R}>", false, true,
      true },
    { "inside a child, followed by text", "{D}<{R}><{T} {A}>@text</{T}><{T} {B}/></{R}>", false, true, true },
    { "inside a tag", "{D}<{R}><{T} @ {A}/><{T} {B}/></{R}>", false, false, false },
    { "in an attribute value", "{D}<{R}><{T} {A} note=\"@\"/><{T} {B}/></{R}>", true, true, true },
    { "after the root", "{D}<{R}><{T} {A}/><{T} {B}/></{R}>@text", true, true, true },
};

struct Construct
{
    const char* name;
    const char* text;
    bool Place::*loads;
};

const Construct constructs[] = {
    { "processing instruction", "<?p x?>", &Place::loadsWithInstruction },
    { "comment", "<!-- <a> -->", &Place::loadsWithComment },
    { "CDATA section", "<![CDATA[ <a> ]]>", &Place::loadsWithCdata },
};

// The text of the place with the construct in it, for the given root, children's tag and the
// attributes of the two children.
std::string fill(const Place& place, const Construct& construct, const std::string& root,
                 const std::string& tag, const std::string& first, const std::string& second)
{
    std::string text;
    for (const char* c = place.shape; *c != 0; ++c)
    {
        if (*c == '@')
        {
            text += construct.text;
            continue;
        }
        if (*c != '{')
        {
            text += *c;
            continue;
        }

        const char token = c[1];
        c += 2;
        text += token == 'D'   ? std::string(declaration)
                : token == 'R' ? root
                : token == 'T' ? tag
                : token == 'A' ? first
                               : second;
    }
    return text;
}

// Runs read on a thread of its own; a reading that has not ended within the bound ends the test
// program with a message naming the case.
void readWithinBound(const std::string& caseName, const std::function<void()>& read)
{
    testsupport::runThreadsWithinBound({ read }, readingBoundMs, "reading did not end: " + caseName);
}

// Every place with every construct, as "place: construct" with the text and whether it loads.
struct Case
{
    std::string name;
    std::string text;
    bool loads;
};

std::vector<Case> casesFor(const std::string& root, const std::string& tag, const std::string& first,
                           const std::string& second)
{
    std::vector<Case> cases;
    for (const auto& place : places)
        for (const auto& construct : constructs)
            cases.push_back({ std::string(place.name) + ": " + construct.name,
                              fill(place, construct, root, tag, first, second), place.*construct.loads });
    return cases;
}

std::vector<Case> treeCases()
{
    return casesFor("Parameters", "PARAM", "id=\"masterOut\" value=\"-6\"", "id=\"dryIn\" value=\"-3\"");
}

float plainValue(MottleweftAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue(id)->load();
}

void setPlainValue(MottleweftAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

TEST(MarkupPlacement, HostStateLoadsWholeOrNotAtAll)
{
    MottleweftAudioProcessor processor;

    for (const auto& c : treeCases())
    {
        SCOPED_TRACE(c.name + "\n" + c.text);
        setPlainValue(processor, "masterOut", 0.0f);
        setPlainValue(processor, "dryIn", 0.0f);

        const auto block = testsupport::blockWithText(c.text);
        readWithinBound(c.name, [&] { processor.setStateInformation(block.getData(), (int) block.getSize()); });

        EXPECT_EQ(plainValue(processor, "masterOut"), c.loads ? -6.0f : 0.0f);
        EXPECT_EQ(plainValue(processor, "dryIn"), c.loads ? -3.0f : 0.0f);
    }
}

TEST(MarkupPlacement, PresetLoadsWholeOrNotAtAll)
{
    const auto productFolder = PresetManager::userPresetsDir().getParentDirectory();
    MottleweftAudioProcessor processor;
    PresetManager manager(processor.apvts, PresetManager::userPresetsDir());
    ASSERT_TRUE(manager.createPresetsDir());

    for (const auto& c : treeCases())
    {
        SCOPED_TRACE(c.name + "\n" + c.text);
        setPlainValue(processor, "masterOut", 0.0f);
        setPlainValue(processor, "dryIn", 0.0f);
        ASSERT_TRUE(manager.getPresetsDir().getChildFile("case.xml").replaceWithText(c.text));

        auto status = PresetManager::LoadStatus::notFound;
        readWithinBound(c.name, [&] { status = manager.loadPreset("case"); });

        using Status = PresetManager::LoadStatus;
        EXPECT_EQ(status, c.loads ? Status::loaded : Status::notAPreset);
        EXPECT_EQ(plainValue(processor, "masterOut"), c.loads ? -6.0f : 0.0f);
        EXPECT_EQ(plainValue(processor, "dryIn"), c.loads ? -3.0f : 0.0f);
    }

    testsupport::removeFolderAndEmptyParent(productFolder);
}

TEST(MarkupPlacement, MidiMapFileLoadsWholeOrNotAtAll)
{
    const auto mapFile = MidiLearnManager::midiMapFile();
    ASSERT_TRUE(mapFile.getParentDirectory().createDirectory());

    const auto cases =
        casesFor("MidiMap", "Entry", "cc=\"7\" param=\"masterOut\"", "cc=\"8\" param=\"dryIn\"");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name + "\n" + c.text);
        ASSERT_TRUE(mapFile.replaceWithText(c.text));

        // The processor reads the map while it is constructed.
        std::unique_ptr<MottleweftAudioProcessor> processor;
        readWithinBound(c.name, [&] { processor = std::make_unique<MottleweftAudioProcessor>(); });

        EXPECT_EQ(processor->midiLearn.getCCForParam("masterOut"), c.loads ? 7 : -1);
        EXPECT_EQ(processor->midiLearn.getCCForParam("dryIn"), c.loads ? 8 : -1);
    }

    testsupport::removeFolderAndEmptyParent(mapFile.getParentDirectory());
}

} // namespace
