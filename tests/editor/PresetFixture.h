#pragma once

// A processor with its preset manager on an empty presets folder in the test's home, and the
// parameter values to compare before and after a preset step.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "editor/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "support/ExpectedParameters.h"
#include "support/StateValues.h"
#include "support/TestFolders.h"

class PresetFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        productFolder().deleteRecursively();
        ASSERT_TRUE(manager.createPresetsDir());
    }

    void TearDown() override
    {
        presetsDir().setReadOnly(false, true);
        testsupport::removeFolderAndEmptyParent(productFolder());
    }

    static juce::File productFolder() { return PresetManager::userPresetsDir().getParentDirectory(); }

    const juce::File& presetsDir() const { return manager.getPresetsDir(); }

    // Every parameter's normalised value in host order.
    std::vector<float> values() const
    {
        std::vector<float> all;
        for (const auto* parameter : processor.getParameters())
            all.push_back(parameter->getValue());
        return all;
    }

    // Every parameter's default, normalised, in host order.
    std::vector<float> defaults() const
    {
        std::vector<float> all;
        for (const auto* parameter : processor.getParameters())
            all.push_back(parameter->getDefaultValue());
        return all;
    }

    // Sets every parameter to a legal value other than its default, as the host would, and returns
    // the values (normalised, host order). The undo history is cleared afterwards.
    std::vector<float> setDistinctValues()
    {
        const auto table = expected::hostOrder();
        for (size_t index = 0; index < table.size(); ++index)
        {
            auto* parameter = processor.apvts.getParameter(table[index].id);
            parameter->setValueNotifyingHost(
                parameter->convertTo0to1(expected::distinctLegalValue(table[index].row, index)));
        }
        settle();
        return values();
    }

    // Takes the parameters' changes into the tree, then forgets the undo history.
    void settle()
    {
        processor.apvts.copyState();
        processor.undoManager.clearUndoHistory();
    }

    // Writes text as the file of the preset called name.
    void writePresetFile(const juce::String& name, const juce::String& text) const
    {
        ASSERT_TRUE(presetsDir().getChildFile(name + ".xml").replaceWithText(text));
    }

    MottleweftAudioProcessor processor;
    PresetManager manager { processor.apvts, PresetManager::userPresetsDir() };
};

// Parameter values equal as the host sees them: the text of a preset carries each value in real
// units, so a value may come back a rounding step away.
inline void expectSameValues(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < actual.size(); ++index)
        EXPECT_NEAR(actual[index], expected[index], 1.0e-6f) << "parameter " << index;
}
