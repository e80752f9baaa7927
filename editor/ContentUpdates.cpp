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

} // namespace

void MottleweftEditorContent::showUpdateMenu()
{
    juce::Component::SafePointer<MottleweftEditorContent> content(this);
    updateChecker->updateMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&versionTag),
                                              [content](int result)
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

    for (const auto& button : prompt.buttons)
        window->addButton(button.text, button.result, button.key, button.otherKey);

    std::function<void(int)> onResult;
    if (!prompt.downloadAddress.empty())
        onResult = [prompt](int result) { prompt.handleResult(result); };
    presentUpdateDialog(std::move(window), std::move(onResult));
}

void MottleweftEditorContent::presentUpdateDialog(std::unique_ptr<juce::AlertWindow> window,
                                                  std::function<void(int)> onResult)
{
    updateDialog = std::move(window);
    auto& dialog = *updateDialog;
    dialog.setLookAndFeel(&lookAndFeel);

    // The content owns the window, so the framework must not delete it. A window deleted with the
    // content still reports a result later; by then there is nothing left to act for.
    juce::Component::SafePointer<MottleweftEditorContent> content(this);
    dialog.enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [content, onResult = std::move(onResult)](int result)
                               {
                                   if (content == nullptr)
                                       return;
                                   if (onResult)
                                       onResult(result);
                                   // Not from inside the window's own modal callback.
                                   juce::MessageManager::callAsync(
                                       [content]
                                       {
                                           if (content == nullptr)
                                               return;
                                           content->updateDialog.reset();
                                           content->updateDialogBody.reset();
                                       });
                               }),
                           false);
    dialog.centreAroundComponent(this, dialog.getWidth(), dialog.getHeight());
}
