#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Binds MIDI controller numbers to parameters, in both directions, and applies controller changes
// from the host's MIDI and from every MIDI input device of the computer. Every operation holds
// `lock`, which the audio thread, the MIDI device threads and the message thread share.
class MidiLearnManager : public juce::MidiInputCallback
{
public:
    MidiLearnManager() = default;
    ~MidiLearnManager() override;

    // Learns or applies one controller change (audio thread, MIDI threads). value is 0..127.
    void handleCC(int cc, int value, juce::AudioProcessorValueTreeState& state);

    // MIDI device threads: controller changes go to handleCC; everything else is ignored.
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

    // Sets the parameter state that device messages apply to; set once, before openMidiInputs.
    void setParameterState(juce::AudioProcessorValueTreeState& state) noexcept { apvts = &state; }

    // The controller bound to paramId, or -1.
    int getCCForParam(const juce::String& paramId) const;

    // The id of the parameter waiting for a controller; empty when not learning.
    juce::String getLearnTarget() const;

    // Makes the next controller change bind to paramId.
    void setLearnTarget(const juce::String& paramId);

    // Ends learning without binding anything.
    void cancelLearn();

    // Removes paramId's binding, and ends learning when paramId is the target.
    void clearMapping(const juce::String& paramId);

    // Removes every binding and ends learning.
    void clearAllMappings();

    // Reads the bindings from the map file, when it exists (message thread, construction).
    void loadMidiMap();

    // Opens and starts every available MIDI input device; devices that fail to open are skipped.
    void openMidiInputs();

    // The shared map file: "Mottleweft/midimap.xml" in the user's documents folder.
    static juce::File midiMapFile();

private:
    juce::CriticalSection lock;
    juce::String learnTarget;
    std::map<int, juce::String> ccToParam;
    std::map<juce::String, int> paramToCc;
    std::atomic<bool> mappingsDirty { false };
    juce::AudioProcessorValueTreeState* apvts = nullptr;
    std::vector<std::unique_ptr<juce::MidiInput>> midiInputs;
};
