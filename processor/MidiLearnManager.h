#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Binds MIDI controller numbers to parameters, in both directions, and applies controller changes
// from the host's MIDI and from every MIDI input device of the computer. Every operation holds
// `lock`, which the audio thread, the MIDI device threads and the message thread share; no file is
// read or written while it is held.
class MidiLearnManager : public juce::MidiInputCallback
{
public:
    MidiLearnManager() = default;
    ~MidiLearnManager() override;

    // Learns or applies one controller change (audio thread, MIDI threads). value is 0..127 and
    // becomes the parameter's normalised value value / 127. Allocates nothing.
    void handleCC(int cc, int value, juce::AudioProcessorValueTreeState& state);

    // MIDI device threads: controller changes go to handleCC; everything else is ignored.
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

    // Sets the parameter state that device messages apply to; set once, before openMidiInputs.
    void setParameterState(juce::AudioProcessorValueTreeState& state) noexcept { apvts = &state; }

    // The controller bound to paramId, or -1 (any thread).
    int getCCForParam(const juce::String& paramId) const;

    // The id of the parameter waiting for a controller; empty when not learning (any thread).
    juce::String getLearnTarget() const;

    // Makes the next controller change bind to paramId (message thread).
    void setLearnTarget(const juce::String& paramId);

    // Ends learning without binding anything (message thread).
    void cancelLearn();

    // Removes paramId's binding, and ends learning when paramId is the target (message thread).
    void clearMapping(const juce::String& paramId);

    // Removes every binding and ends learning (message thread).
    void clearAllMappings();

    // Replaces the bindings with those of the map file, when it exists (message thread,
    // construction). A later entry for a controller or a parameter replaces an earlier one.
    void loadMidiMap();

    // Closes any opened devices, then opens and starts every available MIDI input device; devices
    // that fail to open are skipped (message thread).
    void openMidiInputs();

    // Rewrites the map file when the bindings changed since the last successful write (message
    // thread). The file is written from a copy, so controller changes never wait for the disk.
    void saveMidiMapIfDirty();

    // The shared map file: "Mottleweft/midimap.xml" in the user's documents folder.
    static juce::File midiMapFile();

private:
    using CcMap = std::map<int, juce::String>;
    using ParamMap = std::map<juce::String, int>;

    // The two map entries of one binding, made ahead on the message thread, and room for the
    // entries that the binding replaces: learning on the audio thread then neither allocates nor
    // frees memory.
    struct BindingNodes
    {
        CcMap::node_type cc;
        ParamMap::node_type param;
        CcMap::node_type replacedCc[2];
        ParamMap::node_type replacedParam[2];
    };

    static BindingNodes makeBindingNodes(int cc, const juce::String& paramId);

    // Under `lock`: binds the nodes' controller and parameter to each other, moving the entries of
    // the controller's old parameter and of the parameter's old controller into the nodes.
    void bind(BindingNodes& nodes);

    // Takes every opened device out under `lock`, then stops and closes them without it: a
    // device's thread holds its own lock while it waits for `lock` in handleIncomingMidiMessage.
    void closeMidiInputs();

    juce::CriticalSection lock;
    juce::String learnTarget;
    CcMap ccToParam;
    ParamMap paramToCc;
    std::atomic<bool> mappingsDirty { false };
    juce::AudioProcessorValueTreeState* apvts = nullptr;
    std::vector<std::unique_ptr<juce::MidiInput>> midiInputs;
    BindingNodes learnNodes;
};
