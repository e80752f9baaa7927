// The content's preset actions: the preset box, loading from it, the save and delete dialogs, the
// message of a failed save, and the reset to the defaults. The files themselves are the preset
// manager's business.

#include "editor/MottleweftEditorContent.h"

#include "editor/PresetTexts.h"

namespace
{

// Tells that the preset could not be saved, with the message given.
void showSaveFailed(MottleweftEditorContent& content, const juce::String& message)
{
    auto dialog = std::make_unique<juce::AlertWindow>(presetTexts::saveFailedTitle, message,
                                                      juce::MessageBoxIconType::WarningIcon);
    dialog->addButton(presetTexts::okButton, 0, juce::KeyPress(juce::KeyPress::returnKey),
                      juce::KeyPress(juce::KeyPress::escapeKey));
    content.presentDialog(&MottleweftEditorContent::saveFailedDialog, std::move(dialog),
                          [](MottleweftEditorContent&, juce::AlertWindow&, int) {});
}

// Saves the preset under the name typed; a saved preset is listed and selected in the box, without
// loading it again.
void storePreset(MottleweftEditorContent& content, const juce::String& typedName)
{
    const auto result = content.presetManager.savePreset(typedName);
    if (result.status != PresetManager::SaveStatus::saved)
    {
        if (const auto message = presetTexts::saveFailedMessage(result); message.isNotEmpty())
            showSaveFailed(content, message);
        return;
    }

    content.refreshPresetBox();
    const auto index = content.presetManager.getPresetNames().indexOf(result.name);
    if (index >= 0)
        content.presetBox.setSelectedId(index + 1, juce::dontSendNotification);
}

} // namespace

void MottleweftEditorContent::refreshPresetBox()
{
    presetBox.clear(juce::dontSendNotification);

    // An item needs a text; the ids of the others stay their places in the list.
    const auto names = presetManager.getPresetNames();
    for (int index = 0; index < names.size(); ++index)
        if (names[index].isNotEmpty())
            presetBox.addItem(names[index], index + 1);
}

void MottleweftEditorContent::loadSelectedPreset()
{
    const auto name = presetBox.getText();
    if (name.isEmpty())
        return;

    presetManager.loadPreset(name);

    // Whatever the load did, the sections follow the flags in the tree; a flag the tree lacks
    // keeps its value.
    readSectionFlags();
    applyCollapseLayout();
}

void MottleweftEditorContent::savePreset()
{
    auto dialog = std::make_unique<juce::AlertWindow>(presetTexts::saveTitle, presetTexts::saveMessage,
                                                      juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor(presetTexts::nameEditor, {}, presetTexts::nameLabel);
    dialog->addButton(presetTexts::saveButton, 1);
    dialog->addButton(presetTexts::cancelButton, 0);

    // Return in the field is the same as "Save". The field belongs to the dialog, so the dialog is
    // there whenever the field calls.
    auto& shown = *dialog;
    auto& field = *dialog->getTextEditor(presetTexts::nameEditor);
    field.onReturnKey = [&shown] { shown.exitModalState(1); };
    // Whenever the dialog takes the focus, the field gets it ahead of the buttons (which come first
    // by default), so that the name can be typed at once.
    field.setExplicitFocusOrder(1);

    presentDialog(&MottleweftEditorContent::saveDialog, std::move(dialog),
                  [](MottleweftEditorContent& content, juce::AlertWindow& closed, int result)
                  {
                      if (result != 1)
                          return;
                      const auto* typed = closed.getTextEditor(presetTexts::nameEditor);
                      storePreset(content, typed != nullptr ? typed->getText() : juce::String());
                  });
}

void MottleweftEditorContent::deletePreset()
{
    const auto name = presetBox.getText();
    if (name.isEmpty())
        return;

    auto dialog = std::make_unique<juce::AlertWindow>(presetTexts::deleteTitle, presetTexts::deleteQuestion(name),
                                                      juce::MessageBoxIconType::WarningIcon);
    dialog->addButton(presetTexts::deleteButton, 1);
    dialog->addButton(presetTexts::cancelButton, 0);

    presentDialog(&MottleweftEditorContent::deleteDialog, std::move(dialog),
                  [name](MottleweftEditorContent& content, juce::AlertWindow&, int result)
                  {
                      if (result != 1)
                          return;
                      content.presetManager.deletePreset(name);
                      content.refreshPresetBox();
                      content.presetBox.setSelectedId(0, juce::dontSendNotification);
                  });
}

void MottleweftEditorContent::resetToDefaults()
{
    presetManager.resetToDefaults();
}
