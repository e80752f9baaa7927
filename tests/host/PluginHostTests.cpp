// Loads the built plug-in bundles through JUCE's hosting classes, as a host would, and checks what
// the host sees: identity, buses, MIDI, programs, the parameter list, processing and state, and the
// VST3 build's editor in a window on the X display (scripts/with-xvfb.sh).

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "support/ExpectedParameters.h"
#include "support/HostWindow.h"
#include "support/MessageLoop.h"
#include "support/StateValues.h"

namespace
{

enum class Format
{
    vst3,
    lv2
};

std::string formatName(const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "LV2";
}

class PluginHostTest : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Format::vst3)
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            // The binary sits in Mottleweft.vst3/Contents/<architecture>/.
            const auto bundle = juce::File(MOTTLEWEFT_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
            format->findAllTypesForFile(descriptions, bundle.getFullPathName());
        }
        else
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            const auto bundleFolder = juce::File(MOTTLEWEFT_LV2_BUNDLE).getParentDirectory();
            for (const auto& uri : format->searchPathsForPlugins(juce::FileSearchPath(bundleFolder.getFullPathName()),
                                                                  false, false))
                if (uri.containsIgnoreCase("mottleweft"))
                    format->findAllTypesForFile(descriptions, uri);
        }

        ASSERT_EQ(descriptions.size(), 1);
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription(*descriptions[0], 48000.0, 512, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    static void runOneBlock(juce::AudioPluginInstance& plugin)
    {
        plugin.prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> buffer(2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock(buffer, midi);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

TEST_P(PluginHostTest, IdentityBusesAndProgramsAreWhatTheHostExpects)
{
    const auto& description = *descriptions[0];
    EXPECT_EQ(description.name, "Mottleweft");
    EXPECT_FALSE(description.isInstrument);

    auto plugin = load();
    ASSERT_NE(plugin, nullptr);

    EXPECT_EQ(plugin->getName(), "Mottleweft");
    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(plugin->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_EQ(plugin->getTailLengthSeconds(), 0.0);
    // JUCE's VST3 wrapper publishes a program list only for more than one program.
    EXPECT_EQ(plugin->getNumPrograms(), GetParam() == Format::vst3 ? 0 : 1);
}

TEST_P(PluginHostTest, PublishesTheParametersInHostOrder)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);

    const auto expectedParameters = expected::hostOrder();
    const auto& parameters = plugin->getParameters();
    ASSERT_GE(parameters.size(), (int) expectedParameters.size());

    if (GetParam() == Format::vst3)
    {
        // The wrapper's own bypass and MIDI-controller parameters may follow the plug-in's.
        for (size_t index = 0; index < expectedParameters.size(); ++index)
        {
            SCOPED_TRACE("host index " + std::to_string(index));
            EXPECT_EQ(parameters[(int) index]->getName(1024), juce::String(expectedParameters[index].name));
        }
        return;
    }

    // JUCE's LV2 host lists parameters in its own order, with its bypass port among them; the
    // bundle's description keeps the plug-in's order.
    juce::StringArray published;
    for (auto* parameter : parameters)
        published.add(parameter->getName(1024));
    for (const auto& want : expectedParameters)
    {
        const int first = published.indexOf(want.name);
        EXPECT_GE(first, 0) << want.name;
        EXPECT_EQ(published.indexOf(want.name, false, first + 1), -1) << want.name << " appears twice";
    }

    const auto description = juce::File(MOTTLEWEFT_LV2_BUNDLE).getChildFile("dsp.ttl").loadFileAsString();
    int previous = -1;
    for (const auto& want : expectedParameters)
    {
        const int at = description.indexOf(previous + 1, "\t\tplug:" + juce::String(want.id) + " ");
        EXPECT_GT(at, previous) << want.id << " is out of host order in dsp.ttl";
        previous = juce::jmax(previous, at);
    }
}

TEST_P(PluginHostTest, ProcessesAudioAndMidi)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);

    plugin->setPlayConfigDetails(2, 2, 48000.0, 512);
    plugin->prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 100), 10);

    for (int block = 0; block < 20; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(channel, i, 0.5f * std::sin(0.05f * (float) (block * 512 + i)));

        plugin->processBlock(buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(channel, i)));
    }

    plugin->releaseResources();
}

// The normalised value that the host sees for a real value: the VST3 build publishes the plug-in's
// own normalisation, JUCE's LV2 host scales each port's range linearly.
float hostValue(Format format, const expected::Parameter& row, float real)
{
    if (format == Format::vst3 && row.kind == expected::Kind::Float)
        return juce::NormalisableRange<float>(row.start, row.end, row.interval, row.skew).convertTo0to1(real);
    return (real - row.start) / (row.end - row.start);
}

TEST_P(PluginHostTest, StateSavedFromOneInstanceRestoresIntoAnother)
{
    const auto table = expected::hostOrder();
    std::map<juce::String, size_t> hostIndexByName;
    for (size_t index = 0; index < table.size(); ++index)
        hostIndexByName[table[index].name] = index;

    // Each of the 244 parameters gets a legal value that is not its default; the wrapper's own
    // parameters are left alone.
    const auto wanted = [&](const juce::AudioProcessorParameter& parameter) -> std::optional<float> {
        const auto found = hostIndexByName.find(parameter.getName(1024));
        if (found == hostIndexByName.end())
            return std::nullopt;
        const auto& row = table[found->second].row;
        return hostValue(GetParam(), row, expected::distinctLegalValue(row, found->second));
    };

    auto first = load();
    ASSERT_NE(first, nullptr);
    int changed = 0;
    for (auto* parameter : first->getParameters())
        if (const auto value = wanted(*parameter))
        {
            parameter->setValueNotifyingHost(*value);
            ++changed;
        }
    ASSERT_EQ(changed, 244);

    // A host's parameter changes reach an LV2 plug-in with the next processing call.
    runOneBlock(*first);

    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = load();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), (int) state.getSize());

    // Restored values reach the host's view of the parameters through the processing call.
    runOneBlock(*second);

    int checked = 0;
    for (auto* parameter : second->getParameters())
        if (const auto value = wanted(*parameter))
        {
            EXPECT_NEAR(parameter->getValue(), *value, 1.0e-6f) << parameter->getName(1024);
            ++checked;
        }
    EXPECT_EQ(checked, 244);
}

// A careless host: every one of the plug-in's parameters in turn set to values that are no
// numbers or lie beyond 0 to 1, a block processed after each. A NaN leaves the parameter as it was,
// so the saved state does not change; nothing reaches the signal path.
TEST_P(PluginHostTest, ValuesThatAreNoNumbersOrOutOfRangeNeverReachTheSignalPath)
{
    const auto table = expected::hostOrder();
    std::map<juce::String, size_t> hostIndexByName;
    for (size_t index = 0; index < table.size(); ++index)
        hostIndexByName[table[index].name] = index;

    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    plugin->setPlayConfigDetails(2, 2, 48000.0, 512);
    plugin->prepareToPlay(48000.0, 512);

    std::vector<juce::AudioProcessorParameter*> ownParameters;
    for (auto* parameter : plugin->getParameters())
    {
        const auto found = hostIndexByName.find(parameter->getName(1024));
        if (found == hostIndexByName.end())
            continue;
        const auto& row = table[found->second].row;
        parameter->setValue(hostValue(GetParam(), row, expected::distinctLegalValue(row, found->second)));
        ownParameters.push_back(parameter);
    }
    ASSERT_EQ(ownParameters.size(), 244u);

    juce::AudioBuffer<float> buffer(2, 512);
    int blockCount = 0;
    const auto processedFinite = [&]
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(channel, i, 0.5f * std::sin(0.05f * (float) (blockCount * 512 + i)));
        ++blockCount;
        juce::MidiBuffer midi;
        plugin->processBlock(buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite(buffer.getSample(channel, i)))
                    return false;
        return true;
    };

    ASSERT_TRUE(processedFinite());
    juce::MemoryBlock before;
    plugin->getStateInformation(before);

    for (auto* parameter : ownParameters)
    {
        SCOPED_TRACE(parameter->getName(1024) + " set to NaN");
        parameter->setValue(std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(processedFinite());
    }

    juce::MemoryBlock after;
    plugin->getStateInformation(after);
    EXPECT_TRUE(after == before) << "a NaN changed the state";

    constexpr auto infinity = std::numeric_limits<float>::infinity();
    for (const float value : { infinity, -infinity, -0.5f, 1.5f })
        for (auto* parameter : ownParameters)
        {
            SCOPED_TRACE(parameter->getName(1024) + " set to " + juce::String(value));
            parameter->setValue(value);
            ASSERT_TRUE(processedFinite());
        }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginHostTest, testing::Values(Format::vst3, Format::lv2), formatName);

TEST(PluginHostEditor, Vst3EditorOpensResizesAndCloses)
{
    ASSERT_TRUE(juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
        << "no X display: run under scripts/with-xvfb.sh";

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    const auto bundle = juce::File(MOTTLEWEFT_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    format.findAllTypesForFile(descriptions, bundle.getFullPathName());
    ASSERT_EQ(descriptions.size(), 1);

    juce::String error;
    auto plugin = format.createInstanceFromDescription(*descriptions[0], 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_TRUE(plugin->hasEditor());

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        // The product's own editor: 900 wide at the default scale (the generic one is not).
        EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return editor->getWidth() == 900; }, 3000))
            << editor->getWidth();

        // As hosts do: the window is on the screen before the editor goes into it.
        auto window = std::make_unique<testsupport::HostWindow>();
        window->setSize(100, 100);
        window->addToDesktop(0);
        window->setVisible(true);
        testsupport::pumpMessagesFor(100);
        window->hold(*editor);
        testsupport::pumpMessagesFor(300);
        EXPECT_EQ(editor->getWidth(), 900);

        // A host resize: the editor keeps the width and chooses its height.
        editor->setSize(1350, editor->getHeight());
        EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return editor->getWidth() == 1350; }, 3000));
        testsupport::pumpMessagesFor(300);
        EXPECT_EQ(editor->getWidth(), 1350);
        EXPECT_EQ(window->getWidth(), 1350);

        // JUCE's embedding of the plug-in's window answers each of its resizes with a callback
        // that it posts but does not cancel when it is deleted; let those run out first.
        testsupport::pumpMessagesFor(700);
        const auto flushed = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([flushed] { *flushed = true; });
        EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return *flushed; }, 3000));
        editor.reset();
        testsupport::pumpMessagesFor(100);
        window.reset();
    }

    // The next editor opens at the scale the first one stored.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return editor->getWidth() == 1350; }, 3000))
            << editor->getWidth();
    }
    plugin.reset();
    testsupport::pumpMessagesFor(50);

    // ...and so does the first editor of any later instance: the scale is in the settings file.
    const auto settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                              .getChildFile("KORRAB")
                              .getChildFile("Mottleweft.settings");
    const auto stored = juce::parseXML(settings);
    ASSERT_NE(stored, nullptr);
    const auto* scale = stored->getChildByAttribute("name", "uiScale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->getDoubleAttribute("val"), 1.5);
    settings.getParentDirectory().deleteRecursively();
}

} // namespace
