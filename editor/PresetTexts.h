#pragma once

#include "editor/PresetManager.h"

// The texts of the preset box, its dialogs and its undo steps, shown exactly as given.
namespace presetTexts
{

inline constexpr const char* noPreset = "-- no preset --";

inline constexpr const char* saveTitle = "Save Preset";
inline constexpr const char* saveMessage = "Enter preset name:";
inline constexpr const char* nameEditor = "name"; // the name of the dialog's text editor
inline constexpr const char* nameLabel = "Preset name:";
inline constexpr const char* saveButton = "Save";
inline constexpr const char* cancelButton = "Cancel";

inline constexpr const char* deleteTitle = "Delete Preset";
inline constexpr const char* deleteButton = "Delete";

inline constexpr const char* loadStepPrefix = "Load Preset: ";
inline constexpr const char* resetStep = "Reset";

inline constexpr const char* saveFailedTitle = "Preset Not Saved";
inline constexpr const char* okButton = "OK"; // closes the message of a failed save

// The delete dialog's question: Delete "name"?
inline juce::String deleteQuestion(const juce::String& name)
{
    return "Delete \"" + name + "\"?";
}

// The undo step of loading the preset called name.
inline juce::String loadStep(const juce::String& name)
{
    return loadStepPrefix + name;
}

// The message of the error dialog (titled saveFailedTitle) that a save result calls for; empty when
// it calls for none (saved, or no name to save under).
inline juce::String saveFailedMessage(const PresetManager::SaveResult& result)
{
    switch (result.status)
    {
        case PresetManager::SaveStatus::invalidName:
            return "\"" + result.name + "\" cannot be used as a preset name.";
        case PresetManager::SaveStatus::writeFailed:
            return "The preset \"" + result.name + "\" could not be written to\n"
                   + result.file.getFullPathName() + "\nAn earlier preset of this name is unchanged.";
        case PresetManager::SaveStatus::saved:
        case PresetManager::SaveStatus::emptyName:
            break;
    }
    return {};
}

} // namespace presetTexts
