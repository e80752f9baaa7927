#pragma once

// Drives a processor as a host would: parameters set by id in plain units, signals processed in
// blocks of chosen sizes, with an optional play head.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "TestSignals.h"
#include "processor/PluginProcessor.h"

namespace testsignals
{

using Channels = std::vector<Signal>;

// A play head that reports a fixed tempo, or a position without one.
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    std::optional<double> tempo;
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo position;
        if (tempo)
            position.setBpm(*tempo);
        return position;
    }
};

struct ProcessorHarness
{
    MottleweftAudioProcessor processor;

    // Sets a parameter to a plain value, as the host would.
    void set(const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    // Sets a per-band parameter of every band.
    void setEveryBand(const juce::String& base, float value)
    {
        for (int band = 0; band < mottleweft::numBands; ++band)
            set(mottleweft::bandParamId(base, band), value);
    }

    // Leaves only the given band enabled.
    void soloBand(int band)
    {
        for (int other = 0; other < mottleweft::numBands; ++other)
            set(mottleweft::bandParamId("bandEnabled", other), other == band ? 1.0f : 0.0f);
    }

    // Sets the bus layout: inputs and outputs channel counts, 0 for a disabled bus.
    void setLayout(int inputs, int outputs)
    {
        auto setFor = [](int count) {
            return count == 0 ? juce::AudioChannelSet::disabled()
                              : juce::AudioChannelSet::canonicalChannelSet(count);
        };
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(setFor(inputs));
        layout.outputBuses.add(setFor(outputs));
        ASSERT_TRUE(processor.setBusesLayout(layout));
    }

    // Processes input (one signal per buffer channel) in blocks whose sizes repeat blockPattern,
    // and returns the buffer's channels afterwards.
    Channels run(const Channels& input, const std::vector<int>& blockPattern)
    {
        const int numChannels = (int) input.size();
        const int numSamples = (int) input[0].size();
        Channels output(input.size(), Signal((size_t) numSamples));
        juce::MidiBuffer midi;
        int largest = 1;
        for (int size : blockPattern)
            largest = std::max(largest, size);
        juce::AudioBuffer<float> block(numChannels, largest);

        size_t next = 0;
        for (int start = 0; start < numSamples;)
        {
            const int size = std::min(blockPattern[next], numSamples - start);
            next = (next + 1) % blockPattern.size();
            block.setSize(numChannels, size, false, false, true);
            for (int channel = 0; channel < numChannels; ++channel)
                block.copyFrom(channel, 0, input[(size_t) channel].data() + start, size);

            processor.processBlock(block, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                std::copy(block.getReadPointer(channel), block.getReadPointer(channel) + size,
                          output[(size_t) channel].begin() + start);
            start += size;
        }
        return output;
    }

    Channels run(const Channels& input, int blockSize) { return run(input, std::vector<int> { blockSize }); }
};

} // namespace testsignals
