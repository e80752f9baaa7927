#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The user's presets: one XML file per preset, named after the preset plus ".xml", directly inside
// one folder. A preset is the processor's whole parameter tree with a "presetName" attribute on its
// root. Loading and resetting each form one named undo step of the tree's undo manager. Message
// thread only.
class PresetManager
{
public:
    enum class SaveStatus
    {
        saved,
        emptyName, // nothing left of the name once trimmed and made a legal file name
        invalidName, // the name's file would not lie directly inside the presets folder
        writeFailed // the file could not be written; an earlier file of that name is unchanged
    };

    struct SaveResult
    {
        SaveStatus status = SaveStatus::emptyName;
        juce::String name; // the name the preset is stored (and listed) under; empty for emptyName
        juce::File file; // the preset's file; invalid for emptyName and invalidName
    };

    enum class LoadStatus
    {
        loaded,
        notFound, // an empty name, a name leading out of the folder, or no such file
        notAPreset // unreadable, not XML, refused as hostile text, or a root other than the tree's
    };

    // Presets of the given tree (whose undo manager, when it has one, takes the load and reset
    // steps) in presetsDir. Creates nothing.
    PresetManager(juce::AudioProcessorValueTreeState& apvts, const juce::File& presetsDir);

    // The folder "Mottleweft/Presets" in the user's documents folder.
    static juce::File userPresetsDir();

    // Creates the presets folder with its parents. Returns false when it is not a folder afterwards.
    bool createPresetsDir() const;

    const juce::File& getPresetsDir() const noexcept { return presetsDir; }

    // The names of the ".xml" files (not folders) directly inside the presets folder, without the
    // extension, sorted ignoring case.
    juce::StringArray getPresetNames() const;

    // Saves the parameter tree under typedName, trimmed and made a legal file name (characters a
    // file name cannot hold on some system are dropped). An existing preset of that name is
    // replaced only once the new file is completely written.
    SaveResult savePreset(const juce::String& typedName) const;

    // Loads the preset listed under name: the file is parsed, its tree repaired and filled with the
    // defaults of the parameters it lacks, and every value pushed to its parameter as one undo step
    // named "Load Preset: " + name; the four section flags it holds are copied to the live tree
    // without undo. Anything but loaded changes nothing.
    LoadStatus loadPreset(const juce::String& name);

    // Deletes the file of the preset listed under name, nothing else. Returns true when it did.
    bool deletePreset(const juce::String& name) const;

    // Sets every parameter to its default as one undo step named "Reset".
    void resetToDefaults();

private:
    // The file of the preset called name, or an invalid file when name is empty or its file would
    // not lie directly inside the presets folder.
    juce::File presetFile(const juce::String& name) const;

    // The tree in file, or an invalid tree when the file is not a preset.
    juce::ValueTree readPresetTree(const juce::File& file) const;

    juce::AudioProcessorValueTreeState* apvts;
    juce::File presetsDir;
};
