#pragma once

// A prepared processor in an account without a MIDI map file, driven block by block with host MIDI,
// for the MIDI-learn tests.

#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/TestFolders.h"

class MidiLearnFixture : public testing::Test
{
protected:
    static constexpr int blockSize = 64;

    void SetUp() override
    {
        removeMapFolder();
        createProcessor();
    }

    void TearDown() override
    {
        processor.reset();
        removeMapFolder();
    }

    // A new processor, which reads the map file as it is now.
    void createProcessor()
    {
        processor.reset();
        processor = std::make_unique<MottleweftAudioProcessor>();
        processor->prepareToPlay(48000.0, blockSize);
    }

    // One block of silence with the messages as its MIDI, one sample apart.
    void process(std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& message : messages)
            midi.addEvent(message, position++);
        process(midi);
    }

    void process(juce::MidiBuffer& midi)
    {
        buffer.clear();
        processor->processBlock(buffer, midi);
    }

    static juce::MidiMessage cc(int controller, int value, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent(channel, controller, value);
    }

    // The parameter's value in its own units.
    float plain(const char* paramId) const { return processor->apvts.getRawParameterValue(paramId)->load(); }

    // The parameter's normalised value, 0 to 1.
    float normalised(const char* paramId) const { return processor->apvts.getParameter(paramId)->getValue(); }

    void learn(const char* paramId, int controller)
    {
        midiLearn().setLearnTarget(paramId);
        process({ cc(controller, 0) });
        ASSERT_EQ(midiLearn().getCCForParam(paramId), controller);
    }

    MidiLearnManager& midiLearn() { return processor->midiLearn; }

    static juce::File mapFile() { return MidiLearnManager::midiMapFile(); }

    static void removeMapFolder() { testsupport::removeFolderAndEmptyParent(mapFile().getParentDirectory()); }

    std::unique_ptr<MottleweftAudioProcessor> processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};
