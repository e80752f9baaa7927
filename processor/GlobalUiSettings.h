#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file: window scale, section layout and the update check's bookkeeping,
// shared by every instance of the plug-in. Message thread only.
class GlobalUiSettings
{
public:
    struct Key
    {
        juce::String name;
        int isInt = 0; // non-zero: read as an integer, else as a double
    };

    GlobalUiSettings();

    // Copies every layout key that the file holds into the tree's properties, as an int or a double
    // by the key's isInt, without undo (message thread, once, at the processor's construction).
    void copyLayoutKeysInto(juce::ValueTree& tree) const;

    // Stores value's text under key, to be written 1000 ms after the last change (message thread);
    // does nothing without a file. Integers and flags become "0"/"1": called directly with a literal
    // 0, PropertySet::setValue picks its XmlElement* overload and stores an empty text instead.
    void setValue(const juce::String& key, const juce::var& value);

    // The options the settings file is opened with.
    static juce::PropertiesFile::Options fileOptions();

    // Where the settings file lives: the maker's folder in the user's application-data folder.
    static juce::File settingsFile();

    juce::Array<Key> keys;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
};
