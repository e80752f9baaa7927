// Values that a host hands over unchecked: NaN, infinities and numbers beyond the range, set on every
// parameter in turn the way JUCE's VST3 and LV2 wrappers pass them on, while audio runs.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSignals.h"
#include "processor/PluginProcessor.h"
#include "support/ExpectedParameters.h"
#include "support/StateValues.h"

namespace
{

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr int blockSize = 128;

// How a wrapper hands a host's value to the parameter, and the values a careless host might send.
struct HostPath
{
    const char* name;
    // The normalised value the wrapper sets for the host's value.
    float (*normalised)(const juce::RangedAudioParameter&, float hostValue);
    std::vector<float> (*hostValues)(const juce::RangedAudioParameter&);
};

const HostPath paths[] = {
    // The VST3 wrapper sets the normalised value as it came in the processing call.
    { "VST3",
      [](const juce::RangedAudioParameter&, float hostValue) { return hostValue; },
      [](const juce::RangedAudioParameter&) {
          return std::vector<float> { nan, infinity, -infinity, -0.5f, 1.5f, -1.0e30f, 1.0e30f };
      } },
    // The LV2 wrapper converts a port's real value through the parameter's range.
    { "LV2",
      [](const juce::RangedAudioParameter& parameter, float hostValue) {
          return parameter.convertTo0to1(hostValue);
      },
      [](const juce::RangedAudioParameter& parameter) {
          const auto range = parameter.getNormalisableRange().getRange();
          return std::vector<float> { nan, infinity, -infinity, range.getStart() - range.getLength(),
                                      range.getEnd() + range.getLength() };
      } },
};

class HostValues : public testing::TestWithParam<HostPath>
{
protected:
    void SetUp() override
    {
        // Every parameter at a legal value of its own, so that one left as it was shows as such.
        const auto table = expected::hostOrder();
        for (size_t index = 0; index < table.size(); ++index)
        {
            auto* parameter = processor.apvts.getParameter(table[index].id);
            parameter->setValueNotifyingHost(
                parameter->convertTo0to1(expected::distinctLegalValue(table[index].row, index)));
        }
        // Every band busy with grains, so that each grain setting is used within a block.
        for (int band = 0; band < mottleweft::numBands; ++band)
            for (const auto& [base, value] : { std::pair<const char*, float> { "bandEnabled", 1.0f },
                                               { "grainMix", 1.0f },
                                               { "grainDensity", 400.0f },
                                               { "grainSize", 20.0f } })
            {
                auto* parameter = processor.apvts.getParameter(mottleweft::bandParamId(base, band));
                parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
            }
        processor.prepareToPlay(48000.0, blockSize);
    }

    // Two blocks of noise through the processor; false when any output sample is not finite.
    bool processedFinite()
    {
        for (int block = 0; block < 2; ++block)
        {
            const auto input = testsignals::noise(blockSize, ++seed, 0.5f);
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom(channel, 0, input.data(), blockSize);
            juce::MidiBuffer midi;
            processor.processBlock(buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite(buffer.getSample(channel, i)))
                        return false;
        }
        return true;
    }

    MottleweftAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    std::uint32_t seed = 0;
};

TEST_P(HostValues, NeverReachTheSignalPath)
{
    const auto& path = GetParam();

    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&>(*parameter);
        const float legal = ranged.getValue();

        for (const float hostValue : path.hostValues(ranged))
        {
            SCOPED_TRACE(ranged.paramID.toStdString() + " set to " + std::to_string(hostValue));
            const float normalised = path.normalised(ranged, hostValue);
            ranged.setValueNotifyingHost(normalised);

            // A NaN leaves the parameter as it was; anything else beyond 0 to 1 is the nearer end.
            const float expected = std::isnan(normalised) ? legal : juce::jlimit(0.0f, 1.0f, normalised);
            EXPECT_NEAR(ranged.getValue(), expected, 1.0e-6f);
            EXPECT_TRUE(std::isfinite(processor.apvts.getRawParameterValue(ranged.paramID)->load()));
            // The framework hands the host's value on to the editor's attachments as it came, and
            // they show it through the parameter's range: what they show is what it holds.
            EXPECT_EQ(ranged.convertFrom0to1(normalised), ranged.convertFrom0to1(ranged.getValue()));
            ASSERT_TRUE(processedFinite());

            ranged.setValueNotifyingHost(legal);
        }
    }

    ASSERT_TRUE(processedFinite());
}

std::string pathName(const testing::TestParamInfo<HostPath>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Wrappers, HostValues, testing::ValuesIn(paths), pathName);

} // namespace
