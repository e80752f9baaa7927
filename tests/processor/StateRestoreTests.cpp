// The host-state block: its byte layout, round trips into a fresh processor, bad blocks that must
// change nothing, blocks that lack parameters or carry values that are not numbers.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/XmlText.h"
#include "support/ExpectedParameters.h"
#include "support/StateBlock.h"
#include "support/StateValues.h"

namespace
{

// Drives a processor through its save and restore calls, with saved blocks as well as blocks built
// by hand. Text assembled by treeText and param is wrapped by blockWithText and passed to restore;
// the outcome is read back through valueOf, from the state tree, or by saving again and taking the
// text out with textOf. Both setValue and valueOf work in a parameter's own units and convert to
// or from the 0 to 1 range of the host interface. An unknown id throws, so a misspelt name stops
// the test.
juce::RangedAudioParameter& parameter(MottleweftAudioProcessor& processor, const juce::String& id)
{
    auto* found = processor.apvts.getParameter(id);
    if (found == nullptr)
        throw std::runtime_error("no parameter " + id.toStdString());
    return *found;
}

void setValue(MottleweftAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter(processor, id);
    p.setValueNotifyingHost(p.convertTo0to1(value));
}

float valueOf(MottleweftAudioProcessor& processor, const juce::String& id)
{
    const auto& p = parameter(processor, id);
    return p.convertFrom0to1(p.getValue());
}

// Gives the normalised values in the processor's own order, so two snapshots of one processor can
// be compared exactly, element by element.
std::vector<float> allValues(MottleweftAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back(p->getValue());
    return values;
}

juce::MemoryBlock save(MottleweftAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

void restore(MottleweftAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), (int) block.getSize());
}

using testsupport::blockWithText;

// Skips the 4 magic and 4 length bytes and leaves off the closing zero, which makes 9 bytes around
// the text: a block of 309 bytes gives 300 characters. The block must hold at least 9 bytes, since
// the unsigned subtraction would wrap below that.
std::string textOf(const juce::MemoryBlock& block)
{
    return std::string(static_cast<const char*>(block.getData()) + 8, block.getSize() - 9);
}

// The attributes are pasted straight after the root's name, so a non-empty string has to begin
// with its own space.
std::string treeText(const std::string& root, const std::string& children, const std::string& attributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + attributes + ">" + children + "</" + root
           + ">";
}

// The value goes in as written, which lets tests pass text such as nan that a float argument could
// not spell the same way.
std::string param(const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

TEST(StateBlock, IsMagicLengthSingleLineTextAndAZeroByte)
{
    MottleweftAudioProcessor processor;
    processor.apvts.state.setProperty("uiScale", 1.25, nullptr);
    const auto block = save(processor);

    // This has to stop the test on failure, because the size minus 9 and the byte reads below rely
    // on it.
    ASSERT_GT(block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x43);
    EXPECT_EQ(bytes[2], 0x32);
    EXPECT_EQ(bytes[3], 0x21);
    // The length is stored lowest byte first and counts the text alone. Bytes 2C 01 00 00, for
    // example, give 44 + 256 = 300.
    const auto length =
        (size_t) bytes[4] | (size_t) bytes[5] << 8 | (size_t) bytes[6] << 16 | (size_t) bytes[7] << 24;
    EXPECT_EQ(length, block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const auto text = textOf(block);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters uiScale=\"1.25\">", 0), 0u)
        << text;
    EXPECT_NE(text.find("><PARAM id=\"bandCenter0\" value=\"200.0\"/><PARAM id=\""), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), "</Parameters>");

    // The checks above look at pieces of the text; parsing it shows that the whole is well-formed.
    const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), (int) text.size()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), 244);
}

TEST(StateBlock, RoundTripRestoresEveryParameterAndKeepsWhatItDoesNotKnow)
{
    const auto table = expected::hostOrder();
    MottleweftAudioProcessor first;
    for (size_t index = 0; index < table.size(); ++index)
    {
        const auto value = expected::distinctLegalValue(table[index].row, index);
        // A value equal to the default would prove nothing, since a fresh processor holds it
        // without any restore. The exact comparison after setting it shows that the parameter's
        // range did not snap it to another value.
        ASSERT_NE(value, table[index].row.defaultValue) << table[index].id;
        setValue(first, table[index].id, value);
        ASSERT_EQ(valueOf(first, table[index].id), value) << table[index].id;
    }

    // These entries go directly into the tree, some of them under names that no parameter has, to
    // see whether they survive a load and a second save. Passing no undo manager keeps them out of
    // the history.
    first.apvts.state.setProperty("uiScale", 1.5, nullptr);
    first.apvts.state.setProperty("uiGateExpanded", 0, nullptr);
    first.apvts.state.setProperty("futureAttribute", "kept", nullptr);
    first.apvts.state.appendChild(juce::ValueTree("FutureThing", { { "mode", "wide" } }), nullptr);
    first.apvts.state.appendChild(juce::ValueTree("PARAM", { { "id", "futureParam0" }, { "value", 3.0 } }),
                                  nullptr);

    MottleweftAudioProcessor second;
    // The second processor gets a conflicting uiScale and an undoable step of its own. The restore
    // has to replace the 2.0 with 1.5 and empty the history, which could not be seen on an
    // untouched processor.
    second.undoManager.beginNewTransaction();
    setValue(second, "masterOut", -3.0f);
    second.apvts.state.setProperty("uiScale", 2.0, &second.undoManager);
    ASSERT_TRUE(second.undoManager.canUndo());

    restore(second, save(first));

    for (size_t index = 0; index < table.size(); ++index)
        EXPECT_FLOAT_EQ(valueOf(second, table[index].id),
                        expected::distinctLegalValue(table[index].row, index))
            << table[index].id;
    EXPECT_FALSE(second.undoManager.canUndo());

    // Reading a new save of the second processor, not its tree, shows that the unknown entries
    // also get written out again.
    const auto again = juce::parseXML(juce::String(textOf(save(second))));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getDoubleAttribute("uiScale"), 1.5);
    EXPECT_EQ(again->getStringAttribute("uiGateExpanded"), "0");
    EXPECT_EQ(again->getStringAttribute("futureAttribute"), "kept");
    const auto* future = again->getChildByName("FutureThing");
    ASSERT_NE(future, nullptr);
    EXPECT_EQ(future->getStringAttribute("mode"), "wide");
    const auto* futureParam = again->getChildByAttribute("id", "futureParam0");
    ASSERT_NE(futureParam, nullptr);
    EXPECT_EQ(futureParam->getDoubleAttribute("value"), 3.0);
}

// A processor with changed values, a layout property and one undoable change, to see that a bad
// block leaves all three alone.
class BadStateBlock : public testing::Test
{
protected:
    void SetUp() override
    {
        setValue(processor, "bandCenter0", 440.0f);
        setValue(processor, "lfoShape3", 4.0f);
        setValue(processor, "limiterOn", 0.0f);
        processor.apvts.state.setProperty("uiScale", 1.25, nullptr);

        // Starting a transaction makes the gain change a step of its own. It is made on the tree
        // with the undo manager, so a single undo takes bandGain0 from 6 back to 0, which the test
        // relies on at its end.
        processor.undoManager.beginNewTransaction();
        processor.apvts.state.getChildWithProperty("id", "bandGain0")
            .setProperty("value", 6.0, &processor.undoManager);
        ASSERT_EQ(valueOf(processor, "bandGain0"), 6.0f);
        ASSERT_TRUE(processor.undoManager.canUndo());
    }

    MottleweftAudioProcessor processor;
};

TEST_F(BadStateBlock, IsIgnoredAndChangesNothing)
{
    const auto valid = textOf(save(processor));
    // Both values differ from those in the fixture, so a block with this text that was accepted by
    // mistake would show in the parameter values.
    const auto changed = treeText("Parameters", param("masterOut", "-6") + param("bandCenter0", "1000"));

    // The tags are left open on purpose: 100000 levels in about 300 kB of text, which a parser
    // that calls itself for each level would follow all the way down.
    std::string deep = "<Parameters>";
    for (int level = 0; level < 100000; ++level)
        deep += "<a>";

    // The root and maxXmlNesting levels below it; a restore would clear the undo history.
    std::string justTooDeep = "<Parameters>";
    for (int level = 0; level < mottleweft::maxXmlNesting; ++level)
        justTooDeep += "<a>";
    // Closing each tag keeps this text well-formed, so its depth is what has to get it refused.
    for (int level = 0; level < mottleweft::maxXmlNesting; ++level)
        justTooDeep += "</a>";
    justTooDeep += "</Parameters>";

    // The attribute's value alone is as long as the limit, so the text around it takes the total
    // over.
    const auto oversized = treeText("Parameters", param("masterOut", "-6"),
                                    " uiScale=\"" + std::string(mottleweft::maxXmlTextBytes, '2') + "\"");

    std::string attributeFlood = "<Parameters";
    // Counting up to and including the limit puts one attribute too many on the root alone. The
    // numbered names keep them distinct, as a repeated name would make the XML invalid for another
    // reason.
    for (int i = 0; i <= mottleweft::maxXmlAttributes; ++i)
        attributeFlood += " a" + std::to_string(i) + "=\"\"";
    attributeFlood += ">" + param("masterOut", "-6") + "</Parameters>";

    // Just the fourth byte changes; length and text stay valid, so the refusal depends on the
    // magic.
    auto wrongMagic = blockWithText(changed);
    static_cast<char*>(wrongMagic.getData())[3] = '?';

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    // The second argument of blockWithText sets a length that disagrees with the text. 0xffffffff
    // is -1 as a signed 32-bit number, and 0x80000000 is the lowest one. Taking 20 off the changed
    // text removes the 13 characters of the closing root tag and the 7 before it, so it ends
    // inside the value of bandCenter0.
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes with the magic", juce::MemoryBlock("VC2!\x10\0\0\0", 8) },
        { "wrong magic", wrongMagic },
        { "length 0", blockWithText(changed, 0u) },
        { "length -1", blockWithText(changed, 0xffffffffu) },
        { "length below -1", blockWithText(changed, 0x80000000u) },
        { "zero byte first", blockWithText(std::string(1, '\0') + changed) },
        { "not XML", blockWithText("this is not a parameter tree") },
        { "another root", blockWithText(treeText("Other", param("masterOut", "-6"))) },
        { "length cuts the root", blockWithText(changed, (juce::uint32) changed.size() - 20) },
        { "length cuts a saved state", blockWithText(valid, 300u) },
        { "nesting bomb", blockWithText(deep) },
        { "one level too deep", blockWithText(justTooDeep) },
        { "text over the size limit", blockWithText(oversized) },
        { "too many attributes", blockWithText(attributeFlood) },
        { "document type with an entity",
          blockWithText("<!DOCTYPE Parameters [<!ENTITY e \"" + param("masterOut", "-6")
                        + "\">]><Parameters>&e;</Parameters>") },
        { "UTF-8 cut at the end", blockWithText("<Parameters><PARAM id=\"masterOut\" value=\"-6\xf0") },
    };

    // One snapshot serves all cases, since the same processor takes every block in turn and none
    // may leave a trace.
    const auto before = allValues(processor);
    const auto undoDescriptions = processor.undoManager.getUndoDescriptions();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor.setStateInformation(c.block.getData(), (int) c.block.getSize());

        EXPECT_EQ(allValues(processor), before);
        EXPECT_EQ(processor.apvts.state.getProperty("uiScale"), juce::var(1.25));
        EXPECT_EQ(processor.undoManager.getUndoDescriptions(), undoDescriptions);
        EXPECT_TRUE(processor.undoManager.canUndo());
    }

    // A null pointer has to be turned away whatever size comes with it, 0 or 64.
    processor.setStateInformation(nullptr, 0);
    processor.setStateInformation(nullptr, 64);
    EXPECT_EQ(allValues(processor), before);

    // The history still undoes the change made before the bad blocks.
    processor.undoManager.undo();
    EXPECT_EQ(valueOf(processor, "bandGain0"), 0.0f);
}

TEST(StateBlock, MissingParametersKeepTheirCurrentValues)
{
    MottleweftAudioProcessor processor;
    setValue(processor, "masterOut", -6.0f);
    setValue(processor, "bandGain2", 3.0f);
    setValue(processor, "bandCenter0", 500.0f);
    setValue(processor, "grainSyncDen1", 16.0f);

    // The block names two parameters. bandCenter0 must move from 500 to 250 although it was set
    // before, while the other three set above are absent and must stay.
    restore(processor,
            blockWithText(treeText("Parameters", param("bandCenter0", "250") + param("dryIn", "-12"))));

    EXPECT_EQ(valueOf(processor, "bandCenter0"), 250.0f);
    EXPECT_EQ(valueOf(processor, "dryIn"), -12.0f);
    EXPECT_EQ(valueOf(processor, "masterOut"), -6.0f);
    EXPECT_EQ(valueOf(processor, "bandGain2"), 3.0f);
    EXPECT_EQ(valueOf(processor, "grainSyncDen1"), 16.0f);
    // Neither the calls above nor the block mention limiterOn, so it still has its initial value.
    EXPECT_EQ(valueOf(processor, "limiterOn"), 1.0f);

    // The kept values are in the tree, so the next save carries them.
    MottleweftAudioProcessor fresh;
    restore(fresh, save(processor));
    EXPECT_EQ(valueOf(fresh, "masterOut"), -6.0f);
    EXPECT_EQ(valueOf(fresh, "grainSyncDen1"), 16.0f);
    EXPECT_EQ(valueOf(fresh, "bandCenter0"), 250.0f);
}

TEST(StateBlock, ValuesThatAreNotNumbersRestoreAsDefaults)
{
    MottleweftAudioProcessor processor;
    // Everything that will get a bad value is first moved off its default, or a reset to the
    // default would look the same as no change.
    for (const char* id : { "masterOut", "bandGain1", "dryIn" })
        setValue(processor, id, -1.0f);
    setValue(processor, "grainSize0", 500.0f);
    setValue(processor, "lfoRate3", 7.0f);
    setValue(processor, "grainSyncDen0", 12.0f);

    // The spellings cover signs, case and a leading space, and 1e999 is a plain number too large
    // for a double. The 2.5 for bandGain3 checks that bad neighbours do not spoil a good value.
    restore(processor,
            blockWithText(
                treeText("Parameters", param("masterOut", "nan") + param("bandGain1", "inf")
                                           + param("grainSize0", "-inf") + param("lfoRate3", "1e999")
                                           + param("grainSyncDen0", " NaN") + param("bandGain3", "2.5")
                                           + param("dryIn", "-12") + "<Other id=\"dryIn\" value=\"nan\"/>")));

    EXPECT_FLOAT_EQ(valueOf(processor, "masterOut"), 0.0f);
    EXPECT_FLOAT_EQ(valueOf(processor, "bandGain1"), 0.0f);
    // Here 80 is the default and not the 500 set earlier: a value that is present but not finite
    // resets the parameter, whereas a missing one keeps what it had.
    EXPECT_FLOAT_EQ(valueOf(processor, "grainSize0"), 80.0f);
    EXPECT_FLOAT_EQ(valueOf(processor, "lfoRate3"), 0.5f);
    EXPECT_FLOAT_EQ(valueOf(processor, "grainSyncDen0"), 4.0f);
    EXPECT_FLOAT_EQ(valueOf(processor, "bandGain3"), 2.5f);

    for (auto* p : processor.getParameters())
        EXPECT_TRUE(std::isfinite(p->getValue())) << p->getName(64);
    // The framework also binds a parameter to a child of another type that carries its id.
    for (const auto& id : { "masterOut", "bandGain1", "grainSize0", "lfoRate3", "grainSyncDen0", "dryIn" })
        EXPECT_TRUE(std::isfinite(processor.apvts.getRawParameterValue(id)->load())) << id;

    // A value that is not finite would spread through the arithmetic into the samples, so one
    // processed block checks the whole path. The sine repeats about every 209 samples, so the 256
    // hold a full cycle.
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    for (int i = 0; i < 256; ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample(channel, i, 0.5f * std::sin(0.03f * (float) i));
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(channel, i)));
}

TEST(StateBlock, LengthBeyondTheBytesPresentUsesTheBytesPresent)
{
    MottleweftAudioProcessor processor;
    // 0x7fffffff is the largest positive signed 32-bit length, far beyond the block. It is cut
    // down to the bytes there, unlike the lengths with the top bit set, which are refused among
    // the bad blocks.
    restore(processor, blockWithText(treeText("Parameters", param("masterOut", "-6")), 0x7fffffffu));
    EXPECT_EQ(valueOf(processor, "masterOut"), -6.0f);
}

TEST(StateBlock, RootTagIsComparedIgnoringCase)
{
    MottleweftAudioProcessor processor;
    restore(processor, blockWithText(treeText("parameters", param("masterOut", "-6"))));
    EXPECT_EQ(valueOf(processor, "masterOut"), -6.0f);

    // One letter short of the root's name is a different name: the -12 must not arrive and the -6
    // from the first restore stays.
    restore(processor, blockWithText(treeText("Parameter", param("masterOut", "-12"))));
    EXPECT_EQ(valueOf(processor, "masterOut"), -6.0f);
}

TEST(StateBlock, LegacyChildrenAreMigratedBeforeParametersSeeThem)
{
    MottleweftAudioProcessor processor;
    restore(processor,
            blockWithText(treeText(
                "Parameters", param("grainDiv0", "4") + param("lfoDiv2", "7") + param("crossover1", "200")
                                  + param("crossover2", "1000") + param("crossover3", "5000"))));

    // None of these ids is in the block, so the values can come from the migrated children alone:
    // grainDiv0 at 4 becomes 1 over 8, and the three crossover values end up in the centres and
    // widths of the bands.
    EXPECT_EQ(valueOf(processor, "grainSyncNum0"), 1.0f);
    EXPECT_EQ(valueOf(processor, "grainSyncDen0"), 8.0f);
    EXPECT_EQ(valueOf(processor, "lfoSyncDen2"), 24.0f);
    EXPECT_EQ(valueOf(processor, "bandCenter0"), 63.0f);
    EXPECT_EQ(valueOf(processor, "bandWidth1"), 89.5f);
    EXPECT_EQ(valueOf(processor, "bandCenter3"), 10000.0f);

    // Unknown children are kept on a round trip, but migrated ones must leave the tree, so the
    // whole saved text is searched for their ids.
    const auto text = textOf(save(processor));
    for (const char* gone : { "grainDiv0", "lfoDiv2", "crossover1", "crossover2", "crossover3" })
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

} // namespace
