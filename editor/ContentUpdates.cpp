// The update check's user interface in the content: the version menu on the version tag and the
// modal update dialog with its release-notes box. What to show comes from the UpdateChecker and
// UpdatePrompt; this file only puts it on the screen.

#include "editor/MottleweftEditorContent.h"

#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"

namespace
{

const juce::Colour notesOutline { 0xff444444 };
constexpr int notesWidth = 380;
constexpr int notesHeight = 150;
const juce::String copyFieldName { "copy" };

} // namespace

void MottleweftEditorContent::showUpdateMenu()
{
    auto menu = updateChecker->updateMenu();
    // A menu draws in JUCE's default look unless it is given one.
    menu.setLookAndFeel(&lookAndFeel);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&versionTag),
                       [content = juce::Component::SafePointer<MottleweftEditorContent>(this)](int result)
                       {
                           if (content != nullptr)
                               content->handleUpdateMenuResult(result);
                       });
}

void MottleweftEditorContent::handleUpdateMenuResult(int result)
{
    if (const auto prompt = updateChecker->handleMenuResult(result))
        showUpdatePrompt(*prompt);
}

void MottleweftEditorContent::showUpdatePrompt(const UpdatePrompt& prompt)
{
    // One update dialog at a time; whatever comes while one is open is dropped.
    if (updateDialog != nullptr)
        return;

    updateDialogBody.reset();
    auto window = std::make_unique<juce::AlertWindow>(prompt.title, prompt.message, prompt.icon);

    if (prompt.notes.isNotEmpty())
    {
        updateDialogBody = std::make_unique<juce::TextEditor>();
        auto& notes = *updateDialogBody;
        notes.setLookAndFeel(&lookAndFeel);
        notes.setMultiLine(true, true);
        notes.setReadOnly(true);
        notes.setCaretVisible(false);
        notes.setScrollbarsShown(true);
        notes.setFont(mwVerdanaFont(10.0f).withExtraKerningFactor(0.08f));
        notes.setColour(juce::TextEditor::backgroundColourId, bgDark);
        notes.setColour(juce::TextEditor::textColourId, textColour);
        notes.setColour(juce::TextEditor::outlineColourId, notesOutline);
        notes.setColour(juce::TextEditor::focusedOutlineColourId, notesOutline);
        notes.setText(prompt.notes, false);
        notes.setSize(notesWidth, notesHeight);
        // The window shows the box; the content keeps owning it.
        window->addCustomComponent(&notes);
    }

    if (prompt.copyableText.isNotEmpty())
    {
        // Read-only, yet it can be focused, selected (all of it on focus) and copied from.
        window->addTextEditor(copyFieldName, prompt.copyableText);
        auto& field = *window->getTextEditor(copyFieldName);
        field.setReadOnly(true);
        field.applyFontToAllText(lookAndFeel.getAlertWindowMessageFont());
        // A long address shows from its start.
        field.setCaretPosition(0);
    }

    for (const auto& button : prompt.buttons)
        window->addButton(button.text, button.result, button.key, button.otherKey);

    window->setLookAndFeel(&lookAndFeel);
    presentDialog(&MottleweftEditorContent::updateDialog, std::move(window),
                  [prompt](MottleweftEditorContent& content, juce::AlertWindow&, int result)
                  {
                      // The box leaves the closed dialog before the dialog goes.
                      content.updateDialogBody.reset();
                      // An address that no opener could be started for is shown for copying; the
                      // closing dialog has left its slot already.
                      if (const auto next = prompt.handleResult(result))
                          content.showUpdatePrompt(*next);
                  });
}
