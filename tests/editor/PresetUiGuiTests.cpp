// The preset box and the SAVE, RESET and DEL buttons in a real editor window, driven with the X
// pointer and keyboard as a user drives them: what the dialogs show, what they write and delete
// (never outside the presets folder), how they are cancelled, what a failed save tells, what loading
// and resetting do to the parameters and the undo history, and closing the window with a dialog open.

#include <functional>
#include <memory>
#include <ostream>

#include "PresetFixture.h"
#include "editor/PluginEditor.h"
#include "editor/PresetTexts.h"
#include "editor/support/DialogKeyboard.h"
#include "editor/support/EditorAccess.h"
#include "editor/support/LiveDisplay.h"
#include "support/FileSizeLimit.h"
#include "support/HostWindow.h"
#include "support/MessageLoop.h"

namespace
{

using mwtest::dialogButton;
using mwtest::waitForKeyboard;

using testsupport::pumpMessagesUntil;

// The dialog shown modally on top, or null.
juce::AlertWindow* openDialog()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    if (modal.getNumModalComponents() == 0)
        return nullptr;
    return dynamic_cast<juce::AlertWindow*>(modal.getModalComponent(0));
}

// Alert windows anywhere on the desktop, modal or not.
int alertWindowsOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    int count = 0;
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (dynamic_cast<juce::AlertWindow*>(desktop.getComponent(index)) != nullptr)
            ++count;
    return count;
}

juce::StringArray buttonTexts(const juce::AlertWindow& dialog)
{
    juce::StringArray texts;
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            texts.add(button->getButtonText());
    return texts;
}

// What a dialog shows: its title and message (read as assistive tools read them), icon and buttons.
void expectDialog(const juce::AlertWindow& dialog, const juce::String& title, const juce::String& message,
                  juce::MessageBoxIconType icon, const juce::StringArray& buttons)
{
    EXPECT_EQ(dialog.getName(), title);
    EXPECT_EQ(dialog.getDescription(), title + ". " + message);
    EXPECT_EQ(dialog.getAlertType(), icon);
    EXPECT_EQ(buttonTexts(dialog), buttons);
    EXPECT_TRUE(dialog.isShowing());
}

bool pressKey(const juce::String& key)
{
    return mwtest::xdotool({ "key", key });
}

// A processor with the presets folder of PresetFixture, and its editor window on the display. Its
// helpers are public for the tables of cases that call them.
class PresetUi : public PresetFixture
{
public:
    void TearDown() override
    {
        testsupport::liftFileSizeLimit();
        closeEditor();
        testsupport::removeFolderAndEmptyParent(GlobalUiSettings::settingsFile().getParentDirectory());
        PresetFixture::TearDown();
    }

    void openEditor()
    {
        editor.reset(static_cast<MottleweftAudioProcessorEditor*>(processor.createEditor()));
        view = std::make_unique<EditorTestAccess>(*editor);
        host.hold(*editor);
        window = std::make_unique<mwtest::TestWindow>(host, juce::Point<int>());
        ASSERT_TRUE(window->isReady()) << "no X display with a window manager: run under scripts/with-xvfb.sh";
    }

    void closeEditor()
    {
        view.reset();
        editor.reset();
        testsupport::pumpPostedMessages();
        window.reset();
    }

    MottleweftEditorContent& content() { return view->content; }

    // No dialog is modal and the content has let go of each of its own: the content hears that a
    // dialog closed a little after its modal state ended.
    bool allDialogsClosed()
    {
        auto& c = content();
        return pumpMessagesUntil([&]
                                 { return openDialog() == nullptr && c.saveDialog == nullptr && c.deleteDialog == nullptr
                                          && c.saveFailedDialog == nullptr; },
                                 mwtest::effectWaitMs);
    }
    juce::ComboBox& box() { return view->content.presetBox; }

    static bool click(juce::Component& component)
    {
        return mwtest::clickAt(component.getScreenBounds().getCentre(), 1);
    }

    // Clicks one of the dialog's buttons; true once the dialog is no longer the modal one.
    static bool clickButton(const juce::AlertWindow& dialog, const juce::String& text)
    {
        auto* button = dialogButton(dialog, text);
        return button != nullptr && click(*button)
               && pumpMessagesUntil([&] { return openDialog() != &dialog; }, mwtest::effectWaitMs);
    }

    // Clicks SAVE or DEL and returns the dialog it opened, once it shows and the window manager has
    // given it the keyboard.
    juce::AlertWindow* dialogFrom(juce::Button& button)
    {
        if (!click(button)
            || !pumpMessagesUntil([] { return openDialog() != nullptr && openDialog()->isShowing(); },
                                  mwtest::effectWaitMs))
            return nullptr;
        auto* dialog = openDialog();
        return waitForKeyboard(*dialog) ? dialog : nullptr;
    }

    // Types text into the dialog's name field through the keyboard.
    static bool typeName(juce::AlertWindow& dialog, const juce::String& text)
    {
        auto* field = dialog.getTextEditor(presetTexts::nameEditor);
        if (field == nullptr || (text.isNotEmpty() && !mwtest::xdotool({ "type", "--delay", "5", text })))
            return false;
        return pumpMessagesUntil([&] { return field->getText() == text; }, mwtest::effectWaitMs);
    }

    // Saves through the dialog: SAVE, the name typed, then Return; true once the dialog has gone.
    testing::AssertionResult saveAs(const juce::String& text)
    {
        auto* dialog = dialogFrom(content().saveButton);
        if (dialog == nullptr || !typeName(*dialog, text))
            return testing::AssertionFailure() << "no save dialog took \"" << text << "\"";
        if (!pressKey("Return") || !pumpMessagesUntil([&] { return content().saveDialog == nullptr; }, mwtest::effectWaitMs))
            return testing::AssertionFailure() << "Return did not close the save dialog";
        return testing::AssertionSuccess();
    }

    // Picks name from the preset box's menu. The box shows the name at once and posts its change
    // notification, which runs the load; true once that has run.
    testing::AssertionResult choose(const juce::String& name)
    {
        // A press that leaves the box no longer about to show its menu is over.
        if (!mwtest::clickUntilMenuOpens(box().getScreenBounds().getCentre(), 1, [&] { return !box().isPopupActive(); })
            || mwtest::findOpenMenuItem(name) == nullptr)
            return testing::AssertionFailure() << "the box's menu does not offer \"" << name << "\"";
        if (!mwtest::chooseMenuItem(name) || !pumpMessagesUntil([&] { return box().getText() == name; }, mwtest::effectWaitMs)
            || !testsupport::pumpPostedMessages())
            return testing::AssertionFailure() << "\"" << name << "\" was not chosen";
        return testing::AssertionSuccess();
    }

    // The box's items as "text=id, ...".
    std::string boxItems()
    {
        juce::StringArray items;
        for (int index = 0; index < box().getNumItems(); ++index)
            items.add(box().getItemText(index) + "=" + juce::String(box().getItemId(index)));
        return items.joinIntoString(", ").toStdString();
    }

    void expectNothingSelected()
    {
        EXPECT_EQ(box().getSelectedId(), 0);
        EXPECT_EQ(box().getText(), juce::String());
        EXPECT_EQ(box().getTextWhenNothingSelected(), "-- no preset --");
    }

    testsupport::HostWindow host;
    std::unique_ptr<mwtest::TestWindow> window;
    std::unique_ptr<MottleweftAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> view;
};

TEST_F(PresetUi, SaveWritesTheTrimmedNameWithTheTreeAndSelectsItInTheSortedList)
{
    writePresetFile("b", "x");
    writePresetFile("A", "x");
    ASSERT_TRUE(presetsDir().getChildFile("c.txt").replaceWithText("x"));
    ASSERT_TRUE(presetsDir().getChildFile("d.xml").createDirectory());
    processor.apvts.state.setProperty("uiGateExpanded", 0, nullptr);
    const auto saved = setDistinctValues();

    openEditor();
    EXPECT_EQ(boxItems(), "A=1, b=2");
    expectNothingSelected();

    auto* dialog = dialogFrom(content().saveButton);
    ASSERT_NE(dialog, nullptr);
    expectDialog(*dialog, "Save Preset", "Enter preset name:", juce::MessageBoxIconType::NoIcon, { "Save", "Cancel" });
    ASSERT_NE(dialog->getTextEditor("name"), nullptr);
    EXPECT_EQ(dialog->getTextEditor("name")->getPasswordCharacter(), 0);
    EXPECT_TRUE(dialog->getTextEditor("name")->hasKeyboardFocus(false));

    // While the dialog is open the rest of the editor takes no input.
    ASSERT_TRUE(click(content().resetButton));
    expectSameValues(values(), saved);
    EXPECT_EQ(openDialog(), dialog);
    // The click went to the editor's window; the dialog comes back in front with the keyboard.
    ASSERT_TRUE(waitForKeyboard(*dialog));

    ASSERT_TRUE(typeName(*dialog, "  My Preset  "));
    ASSERT_TRUE(pressKey("Return"));
    ASSERT_TRUE(allDialogsClosed());
    EXPECT_EQ(content().saveDialog, nullptr);

    const auto file = presetsDir().getChildFile("My Preset.xml");
    const auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
    EXPECT_EQ(xml->getStringAttribute("presetName"), "My Preset");
    EXPECT_EQ(xml->getStringAttribute("uiGateExpanded"), "0");
    EXPECT_EQ(xml->getNumChildElements(), (int) saved.size());

    EXPECT_EQ(boxItems(), "A=1, b=2, My Preset=3");
    EXPECT_EQ(box().getSelectedId(), 3);
    EXPECT_EQ(box().getText(), "My Preset");
    testsupport::pumpPostedMessages();
    EXPECT_FALSE(processor.undoManager.canUndo()) << "selecting the saved preset does not load it";
    expectSameValues(values(), saved);
}

TEST_F(PresetUi, TheSaveDialogSavesOnlyWhenAskedToAndOnlyUnderANonBlankName)
{
    openEditor();

    const struct
    {
        const char* typed;
        const char* closeWith; // a key, or the text of the button to click
        bool isKey;
        const char* stored; // the preset written; nothing when empty
    } cases[] = {
        { "Escaped", "Escape", true, "" },
        { "Cancelled", "Cancel", false, "" },
        { "   ", "Return", true, "" },
        { "", "Save", false, "" },
        { "Clicked", "Save", false, "Clicked" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.typed) + " / " + c.closeWith);
        auto* dialog = dialogFrom(content().saveButton);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(typeName(*dialog, c.typed));
        if (c.isKey)
            ASSERT_TRUE(pressKey(c.closeWith));
        else
            ASSERT_TRUE(clickButton(*dialog, c.closeWith));
        ASSERT_TRUE(allDialogsClosed());
        EXPECT_EQ(content().saveDialog, nullptr);

        juce::StringArray expected;
        if (*c.stored != 0)
            expected.add(c.stored);
        EXPECT_EQ(manager.getPresetNames(), expected);
        EXPECT_EQ(box().getText(), juce::String(c.stored));
        presetsDir().deleteRecursively();
        presetsDir().createDirectory();
        content().refreshPresetBox();
    }
}

TEST_F(PresetUi, HostileNamesWriteNothingOutsideThePresetsFolder)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto probe = "mottleweft-preset-probe-" + juce::String::toHexString(juce::Random().nextInt64());
    const auto tmpTarget = juce::File("/tmp").getChildFile(probe + ".xml");

    // The files that a name read as a path would replace, and a folder it would write into.
    const juce::File kept[] = { productFolder().getChildFile("x.xml"), home.getChildFile("x.xml") };
    for (const auto& file : kept)
        ASSERT_TRUE(file.replaceWithText("keep"));
    ASSERT_TRUE(presetsDir().getChildFile("a").createDirectory());

    openEditor();
    const juce::String names[] = { "../x", "/tmp/" + probe, "~/x", "a/b" };
    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(saveAs(name));
        ASSERT_EQ(openDialog(), nullptr) << "saved without an error";
        const auto shown = box().getText();
        EXPECT_TRUE(shown.isNotEmpty()) << "saved and selected";
        // "./" keeps a name that starts with '~' a name in the folder.
        EXPECT_TRUE(presetsDir().getChildFile("./" + shown + ".xml").existsAsFile()) << shown;
    }

    EXPECT_EQ(presetsDir().getNumberOfChildFiles(juce::File::findFiles), 4);
    for (const auto& file : kept)
        EXPECT_EQ(file.loadFileAsString(), "keep") << file.getFullPathName();
    EXPECT_FALSE(tmpTarget.exists());
    EXPECT_EQ(presetsDir().getChildFile("a").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    home.getChildFile("x.xml").deleteFile();
}

// One way for the save to fail; prepare makes it, with the earlier preset "Keep" in place, and says
// whether it could.
struct FailedSave
{
    const char* what;
    std::function<bool(const juce::File& target)> prepare;
};

void PrintTo(const FailedSave& failedSave, std::ostream* out)
{
    *out << failedSave.what;
}

class PresetUiFailedSave : public PresetUi, public testing::WithParamInterface<FailedSave>
{
};

TEST_P(PresetUiFailedSave, ShowsTheErrorAndKeepsWhatWasThere)
{
    const auto target = presetsDir().getChildFile("Keep.xml");
    ASSERT_EQ(manager.savePreset("Keep").status, PresetManager::SaveStatus::saved);
    setDistinctValues();
    openEditor();

    ASSERT_TRUE(GetParam().prepare(target));
    const auto isFolder = target.isDirectory();
    const auto before = isFolder ? juce::String() : target.loadFileAsString();
    ASSERT_TRUE(saveAs("Keep")) << "the save dialog closes";
    ASSERT_TRUE(pumpMessagesUntil([] { return openDialog() != nullptr; }, mwtest::effectWaitMs));
    testsupport::liftFileSizeLimit();

    auto* error = openDialog();
    ASSERT_NE(error, nullptr);
    PresetManager::SaveResult failed;
    failed.status = PresetManager::SaveStatus::writeFailed;
    failed.name = "Keep";
    failed.file = target;
    expectDialog(*error, "Preset Not Saved", presetTexts::saveFailedMessage(failed),
                 juce::MessageBoxIconType::WarningIcon, { "OK" });
    EXPECT_EQ(content().saveFailedDialog.get(), error);

    if (isFolder)
        EXPECT_EQ(target.getChildFile("inside.txt").loadFileAsString(), "kept");
    else
        EXPECT_EQ(target.loadFileAsString(), before);
    EXPECT_EQ(presetsDir().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "nothing left behind";

    ASSERT_TRUE(waitForKeyboard(*error));
    ASSERT_TRUE(pressKey("Return"));
    EXPECT_TRUE(allDialogsClosed());
    EXPECT_EQ(content().saveFailedDialog, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    PresetUi, PresetUiFailedSave,
    testing::Values(FailedSave { "a folder in place of the file",
                                 [](const juce::File& target)
                                 {
                                     return target.deleteFile() && target.createDirectory()
                                            && target.getChildFile("inside.txt").replaceWithText("kept");
                                 } },
                    FailedSave { "a full disk", [](const juce::File&) { return testsupport::limitFileSize(); } }),
    [](const testing::TestParamInfo<FailedSave>& testInfo)
    { return juce::String(testInfo.param.what).replaceCharacter(' ', '_').toStdString(); });

TEST_F(PresetUi, ChoosingAPresetLoadsEveryValueInOneUndoStep)
{
    const auto saved = setDistinctValues();
    ASSERT_EQ(manager.savePreset("My Preset").status, PresetManager::SaveStatus::saved);
    manager.resetToDefaults();
    settle();

    openEditor();
    ASSERT_TRUE(choose("My Preset"));
    expectSameValues(values(), saved);
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Load Preset: My Preset");

    ASSERT_TRUE(processor.undoManager.undo());
    expectSameValues(values(), defaults());
    EXPECT_FALSE(processor.undoManager.canUndo()) << "the load is a single step";
    EXPECT_EQ(box().getText(), "My Preset");
}

TEST_F(PresetUi, ChoosingAFileThatIsNoPresetChangesNothing)
{
    writePresetFile("Foreign", "<Other><PARAM id=\"masterOut\" value=\"-12\"/></Other>");
    writePresetFile("Broken", "<Parameters><PARAM id=\"masterOut\" value=\"-12\"/>");
    const auto before = setDistinctValues();

    openEditor();
    for (const auto* name : { "Foreign", "Broken" })
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(choose(name));
        expectSameValues(values(), before);
        EXPECT_FALSE(processor.undoManager.canUndo());
    }
}

TEST_F(PresetUi, ResetRestoresEveryDefaultInOneUndoStepWithoutAQuestion)
{
    ASSERT_EQ(manager.savePreset("Chosen").status, PresetManager::SaveStatus::saved);
    openEditor();
    ASSERT_TRUE(choose("Chosen"));
    const auto changed = setDistinctValues();

    ASSERT_TRUE(click(content().resetButton));
    testsupport::pumpPostedMessages();
    EXPECT_EQ(openDialog(), nullptr);
    expectSameValues(values(), defaults());
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Reset");
    EXPECT_EQ(box().getText(), "Chosen") << "the selection stays";

    ASSERT_TRUE(processor.undoManager.undo());
    expectSameValues(values(), changed);
    EXPECT_FALSE(processor.undoManager.canUndo()) << "the reset is a single step";
}

TEST_F(PresetUi, DeleteAsksThenRemovesOnlyThatFileAndSelectsNothing)
{
    ASSERT_EQ(manager.savePreset("a").status, PresetManager::SaveStatus::saved);
    ASSERT_EQ(manager.savePreset("b").status, PresetManager::SaveStatus::saved);
    ASSERT_TRUE(presetsDir().getChildFile("a.txt").replaceWithText("x"));
    openEditor();

    ASSERT_TRUE(click(content().deleteButton));
    testsupport::pumpPostedMessages();
    EXPECT_EQ(openDialog(), nullptr) << "nothing chosen, nothing to delete";

    ASSERT_TRUE(choose("a"));
    for (const auto* key : { "Escape", "" }) // "": the Cancel button
    {
        SCOPED_TRACE(key);
        auto* dialog = dialogFrom(content().deleteButton);
        ASSERT_NE(dialog, nullptr);
        expectDialog(*dialog, "Delete Preset", "Delete \"a\"?", juce::MessageBoxIconType::WarningIcon,
                     { "Delete", "Cancel" });
        if (juce::String(key).isNotEmpty())
            ASSERT_TRUE(pressKey(key));
        else
            ASSERT_TRUE(clickButton(*dialog, "Cancel"));
        ASSERT_TRUE(allDialogsClosed());
        EXPECT_EQ(content().deleteDialog, nullptr);
        EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "a", "b" }));
        EXPECT_EQ(box().getText(), "a");
    }

    auto* dialog = dialogFrom(content().deleteButton);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(clickButton(*dialog, "Delete"));
    ASSERT_TRUE(allDialogsClosed());
    EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "b" }));
    EXPECT_TRUE(presetsDir().getChildFile("a.txt").existsAsFile());
    EXPECT_EQ(boxItems(), "b=1");
    expectNothingSelected();
}

// Return alone never deletes: the keyboard starts on "Cancel". Tab moves it to "Delete", and
// Return then deletes.
TEST_F(PresetUi, ReturnInTheDeleteDialogKeepsThePresetUntilTabReachesDelete)
{
    ASSERT_EQ(manager.savePreset("a").status, PresetManager::SaveStatus::saved);
    const auto file = presetsDir().getChildFile("a.xml");
    openEditor();
    ASSERT_TRUE(choose("a"));

    auto* dialog = dialogFrom(content().deleteButton);
    ASSERT_NE(dialog, nullptr);
    // JUCE hands the focus to a button once it has heard that the window has the keyboard.
    EXPECT_EQ(mwtest::focusedButtonOf(*dialog), presetTexts::cancelButton);
    ASSERT_TRUE(pressKey("Return"));
    ASSERT_TRUE(allDialogsClosed());
    EXPECT_TRUE(file.existsAsFile()) << "Return deleted the preset";
    EXPECT_EQ(box().getText(), "a");

    dialog = dialogFrom(content().deleteButton);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(mwtest::focusedButtonOf(*dialog), presetTexts::cancelButton);
    auto* deleteButton = dialogButton(*dialog, presetTexts::deleteButton);
    ASSERT_TRUE(pressKey("Tab"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return deleteButton->hasKeyboardFocus(false); }, mwtest::effectWaitMs));
    EXPECT_TRUE(file.existsAsFile());
    ASSERT_TRUE(pressKey("Return"));
    ASSERT_TRUE(allDialogsClosed());
    EXPECT_FALSE(file.exists());
    expectNothingSelected();
}

// Closing the window while each kind of dialog is open: the dialog goes with it, and its late
// callback (the framework ends a deleted dialog's modal state afterwards) touches nothing.
TEST_F(PresetUi, ClosingTheEditorWithADialogOpenIsClean)
{
    ASSERT_EQ(manager.savePreset("a").status, PresetManager::SaveStatus::saved);
    ASSERT_TRUE(presetsDir().getChildFile("Blocked.xml").createDirectory());

    const struct
    {
        const char* what;
        std::function<bool(PresetUi&)> open;
    } cases[] = {
        { "save", [](PresetUi& t) { auto* d = t.dialogFrom(t.content().saveButton); return d != nullptr && typeName(*d, "Late"); } },
        { "delete", [](PresetUi& t) { return t.choose("a") && t.dialogFrom(t.content().deleteButton) != nullptr; } },
        { "failed save",
          [](PresetUi& t)
          { return t.saveAs("Blocked") && pumpMessagesUntil([] { return openDialog() != nullptr; }, mwtest::effectWaitMs); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        openEditor();
        ASSERT_TRUE(c.open(*this));
        ASSERT_EQ(alertWindowsOnDesktop(), 1);

        closeEditor();
        testsupport::pumpPostedMessages();
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_EQ(alertWindowsOnDesktop(), 0);
            EXPECT_EQ(manager.getPresetNames(), juce::StringArray({ "a" })) << "nothing written or deleted";
    }
}

} // namespace
