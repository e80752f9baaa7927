// The update check in a real editor window: the dialog each result shows (texts, buttons, the notes
// box), when the automatic check shows one, the version menu on the version tag, what "DOWNLOAD NOW"
// opens, the dot in the top bar, and closing the window while a check runs or a dialog is open.
// A stand-in server answers the checks; a fake desktop opener records what would be opened.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/support/DialogKeyboard.h"
#include "editor/support/EditorAccess.h"
#include "editor/support/EditorUserFiles.h"
#include "editor/support/FakeDesktopOpener.h"
#include "editor/support/LiveDisplay.h"
#include "editor/support/Rendering.h"
#include "editor/support/ScreenGrab.h"
#include "processor/PluginProcessor.h"
#include "support/HostWindow.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"
#include "update/FakeUpdateServer.h"

namespace
{

using mwtest::dialogButton;
using mwtest::waitForKeyboard;

using quor::ui::update::FetchResult;

constexpr int checking = 1;
constexpr std::int64_t now = 1800000000000;
const juce::Colour dotColour { 0xffb4ff61 };

const std::string macAddress = "https://dl.korrab.invalid/Mottleweft.dmg?from=$(id)&x=1";

FetchResult releaseAnswer(const std::string& version, const std::string& address = macAddress,
                          const std::string& notes = "<p>Faster grains</p>")
{
    return FakeUpdateServer::answer(200, R"({"success":true,"data":[{"version":")" + version
                                             + R"(","descriptionTitle":"January","descriptionBody":")" + notes
                                             + R"(","macDownloadUrl":")" + address + R"("}]})");
}

const auto upToDateAnswer = FakeUpdateServer::answer(304);
const FetchResult failedAnswer {};

int alertWindowsOnDesktop()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)) != nullptr)
            ++count;
    return count;
}

// The dialog's buttons as "text=result", with "/return" and "/escape" for the keys they answer.
juce::StringArray buttonsOf(juce::AlertWindow& dialog)
{
    juce::StringArray buttons;
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.add(button->getButtonText() + "=" + juce::String(button->getCommandID())
                        + (button->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::returnKey)) ? "/return" : "")
                        + (button->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::escapeKey)) ? "/escape" : ""));
    return buttons;
}

class UpdateUi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mwtest::removeEditorUserFiles();
        updateSharedLastCheck() = 0;
        updateSharedNotified() = -1;
        processor = std::make_unique<MottleweftAudioProcessor>();
        ASSERT_NE(processor->uiSettings.propertiesFile, nullptr);
        ASSERT_TRUE(opener.isReady());
    }

    void TearDown() override
    {
        closeEditor();
        if (server != nullptr)
            server->release();
        service.reset();
        processor.reset();
        mwtest::removeEditorUserFiles();
    }

    // Opens the editor window on the display. Its update check asks a stand-in server for the
    // answer; automatic: it makes the automatic check on its first tick, as with
    // KORRAB_NO_UPDATE_CHECK unset.
    void openEditor(const FetchResult& answer, bool automatic = false)
    {
        editor.reset(static_cast<MottleweftAudioProcessorEditor*>(processor->createEditor()));
        view = std::make_unique<EditorTestAccess>(*editor);
        serve(answer, automatic);
        host.hold(*editor);
        window = std::make_unique<mwtest::TestWindow>(host, juce::Point<int>(0, 0));
        ASSERT_TRUE(window->isReady()) << "no X display with a window manager: run under scripts/with-xvfb.sh";
    }

    // From now on the open content checks against a new server with that answer, deciding anew on
    // its next tick, as a newly opened editor does. The server holds its answers until
    // finishCheck().
    void serve(const FetchResult& answer, bool automatic = false)
    {
        auto newServer = std::make_unique<FakeUpdateServer>(answer);
        newServer->hold();
        auto newService = std::make_unique<korrabupdate::Service>("https://updates.korrab.invalid",
                                                                  newServer->fetcher());
        UpdateChecker::System system;
        system.nowMs = [] { return now; };
        system.environment = [automatic](const char*) { return automatic ? nullptr : "1"; };
        content().updateChecker = std::make_unique<UpdateChecker>(*newService, processor->uiSettings, system);

        // The old service goes only after the checker that used it.
        if (server != nullptr)
            server->release();
        service = std::move(newService);
        server = std::move(newServer);
    }

    void closeEditor()
    {
        view.reset();
        editor.reset();
        testsupport::pumpPostedMessages();
        window.reset();
    }

    MottleweftEditorContent& content() { return view->content; }

    // Makes PATH a folder that holds only xdotool, which drives the display: no browser launcher
    // is found on it. The opener puts PATH back when the test ends.
    void pathWithXdotoolAlone()
    {
        const auto tools = opener.workFolder().getChildFile("tools");
        ASSERT_TRUE(tools.createDirectory());
        juce::File xdotool;
        for (const auto& folder : juce::StringArray::fromTokens(std::getenv("PATH"), ":", ""))
            if (const auto candidate = juce::File::createFileWithoutCheckingPath(folder).getChildFile("xdotool");
                xdotool == juce::File() && folder.startsWithChar('/') && candidate.existsAsFile())
                xdotool = candidate;
        ASSERT_TRUE(xdotool.existsAsFile());
        ASSERT_TRUE(xdotool.createSymbolicLink(tools.getChildFile("xdotool"), true));
        setenv("PATH", tools.getFullPathName().toRawUTF8(), 1);
    }

    // Lets the running check answer and waits until the content's timer has handled its result.
    void finishCheck()
    {
        ASSERT_TRUE(content().updateChecker->checkPending());
        server->release();
        ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return !content().updateChecker->checkPending(); },
                                                   mwtest::effectWaitMs));
        server->hold();
    }

    // "CHECK NOW", as the version menu gives it, carried to its end.
    void checkNow()
    {
        content().handleUpdateMenuResult(UpdateChecker::checkNowItemId);
        finishCheck();
    }

    // Closes the open dialog with one of its buttons and waits until the content has deleted it.
    void dismissDialog(const juce::String& buttonText)
    {
        ASSERT_NE(content().updateDialog, nullptr);
        auto* button = dialogButton(*content().updateDialog, buttonText);
        ASSERT_NE(button, nullptr) << buttonText;
        button->triggerClick();
        EXPECT_TRUE(testsupport::pumpMessagesUntil(
            [&] { return content().updateDialog == nullptr && content().updateDialogBody == nullptr; }, mwtest::effectWaitMs));
    }

    juce::String stored(const char* key) const
    {
        return processor->uiSettings.propertiesFile->getValue(key, "<none>");
    }

    std::unique_ptr<MottleweftAudioProcessor> processor;
    std::unique_ptr<FakeUpdateServer> server;
    std::unique_ptr<korrabupdate::Service> service;
    testsupport::HostWindow host;
    std::unique_ptr<mwtest::TestWindow> window;
    std::unique_ptr<MottleweftAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> view;
    mwtest::FakeDesktopOpener opener;
};

} // namespace

TEST_F(UpdateUi, EachResultOfACheckFromTheMenuShowsItsDialog)
{
    struct ResultCase
    {
        const char* what;
        FetchResult answer;
        const char* title;
        const char* message;
        juce::MessageBoxIconType icon;
        juce::StringArray buttons;
        const char* notes; // null: no notes box
    };
    const juce::StringArray okOnly { "OK=1/return/escape" };
    const ResultCase cases[] = {
        { "up to date", upToDateAnswer, "MOTTLEWEFT IS UP TO DATE", "You have the latest version (v2026.12.060).",
          juce::MessageBoxIconType::InfoIcon, okOnly, nullptr },
        { "failed", failedAnswer, "COULDN'T CHECK FOR UPDATES", "Check your internet connection and try again.",
          juce::MessageBoxIconType::WarningIcon, okOnly, nullptr },
        { "update available", releaseAnswer("2027.01.001"), "MOTTLEWEFT UPDATE AVAILABLE",
          "v2027.01.001 is available. You have v2026.12.060.\n\nJanuary", juce::MessageBoxIconType::InfoIcon,
          { "DOWNLOAD NOW=1", "LATER=0/escape" }, "Faster grains" },
        { "not for this platform", releaseAnswer("2027.01.001", ""), "MOTTLEWEFT UPDATE AVAILABLE",
          "v2027.01.001 is available. You have v2026.12.060.\n\nJanuary"
          "\n\nThis update is not available for your platform yet.",
          juce::MessageBoxIconType::InfoIcon, okOnly, "Faster grains" },
        { "without notes", releaseAnswer("2027.01.001", macAddress, ""), "MOTTLEWEFT UPDATE AVAILABLE",
          "v2027.01.001 is available. You have v2026.12.060.\n\nJanuary", juce::MessageBoxIconType::InfoIcon,
          { "DOWNLOAD NOW=1", "LATER=0/escape" }, nullptr },
    };

    openEditor(upToDateAnswer);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        serve(testCase.answer);
        checkNow();

        ASSERT_NE(content().updateDialog, nullptr);
        auto& dialog = *content().updateDialog;
        EXPECT_EQ(alertWindowsOnDesktop(), 1);
        EXPECT_TRUE(dialog.isShowing());
        EXPECT_TRUE(dialog.isCurrentlyModal());
        // The window manager hands the new window the focus a moment later; the keys then go to the
        // dialog (to the component in it that has the focus, else to the dialog itself).
        EXPECT_TRUE(testsupport::pumpMessagesUntil(
            [&] { return dialog.getPeer() != nullptr && dialog.getPeer()->isFocused(); }, mwtest::effectWaitMs));
        EXPECT_EQ(&dialog.getLookAndFeel(), &content().lookAndFeel);
        // Where the window manager has put the dialog reaches JUCE a moment after it opened.
        const auto offset = [&] { return dialog.getScreenBounds().getCentre() - content().getScreenBounds().getCentre(); };
        EXPECT_TRUE(mwtest::waitForJuceToHandle([&] { return std::abs(offset().x) + std::abs(offset().y) <= 2; }))
            << offset().toString();

        EXPECT_EQ(dialog.getName(), testCase.title);
        EXPECT_EQ(dialog.getDescription(), juce::String(testCase.title) + ". " + testCase.message);
        EXPECT_EQ(dialog.getAlertType(), testCase.icon);
        EXPECT_EQ(buttonsOf(dialog), testCase.buttons);
        // The keyboard is on the choice that does nothing: "LATER", or the only button.
        EXPECT_EQ(mwtest::focusedButtonOf(dialog), testCase.buttons.size() == 1 ? "OK" : "LATER");

        auto* notes = content().updateDialogBody.get();
        if (testCase.notes == nullptr)
        {
            EXPECT_EQ(notes, nullptr);
            EXPECT_EQ(dialog.getNumCustomComponents(), 0);
        }
        else
        {
            ASSERT_NE(notes, nullptr);
            EXPECT_EQ(dialog.getCustomComponent(0), notes);
            EXPECT_TRUE(notes->isShowing());
            EXPECT_EQ(notes->getText(), testCase.notes);
            EXPECT_EQ(notes->getName(), "");
            EXPECT_EQ(notes->getPasswordCharacter(), 0);
            EXPECT_TRUE(notes->isMultiLine() && notes->isReadOnly());
            EXPECT_FALSE(notes->isCaretVisible());
            EXPECT_TRUE(notes->areScrollbarsShown());
            EXPECT_EQ(notes->getWidth(), 380);
            EXPECT_EQ(notes->getHeight(), 150);
            EXPECT_EQ(&notes->getLookAndFeel(), &content().lookAndFeel);
            EXPECT_FLOAT_EQ(notes->getFont().getHeight(), 10.0f);
            EXPECT_FLOAT_EQ(notes->getFont().getExtraKerningFactor(), 0.08f);
            EXPECT_EQ(notes->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xff080808));
            EXPECT_EQ(notes->findColour(juce::TextEditor::textColourId), juce::Colour(0xfff7f7f7));
            EXPECT_EQ(notes->findColour(juce::TextEditor::outlineColourId), juce::Colour(0xff444444));
            EXPECT_EQ(notes->findColour(juce::TextEditor::focusedOutlineColourId), juce::Colour(0xff444444));
        }
        mwtest::saveTestImage(mwtest::grabScreen(dialog.getScreenBounds()),
                              "update-dialog-" + juce::String(testCase.what).replaceCharacter(' ', '-'));

        dismissDialog(buttonsOf(dialog).size() == 1 ? "OK" : "LATER");
        EXPECT_EQ(alertWindowsOnDesktop(), 0);
    }
    EXPECT_TRUE(opener.calls().isEmpty());
}

TEST_F(UpdateUi, AutomaticCheckShowsTheDialogOnlyForAVersionNotOfferedBefore)
{
    struct AutomaticCase
    {
        const char* what;
        std::string served;
        const char* notifiedBefore; // null: none stored
        std::int64_t sharedNotifiedBefore;
        bool shows;
    };
    const AutomaticCase cases[] = {
        { "newer, never offered", "2027.01.001", nullptr, -1, true },
        { "offered before, as the file says", "2027.01.001", "2027.01.001", -1, false },
        { "offered before in this process", "2027.01.001", nullptr, 202701000001, false },
        { "newer than the one offered before", "2027.02.001", "2027.01.001", 202701000001, true },
        { "the running version", "2026.12.060", nullptr, -1, false },
    };

    openEditor(upToDateAnswer);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        processor->uiSettings.propertiesFile->removeValue("updateLastCheck");
        processor->uiSettings.propertiesFile->removeValue("updateNotified");
        if (testCase.notifiedBefore != nullptr)
            processor->uiSettings.setValue("updateNotified", testCase.notifiedBefore);
        updateSharedLastCheck() = 0;
        updateSharedNotified() = testCase.sharedNotifiedBefore;

        serve(releaseAnswer(testCase.served), true);
        ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return content().updateChecker->checkPending(); }, mwtest::effectWaitMs));
        finishCheck();

        EXPECT_EQ(content().updateDialog != nullptr, testCase.shows);
        if (testCase.shows)
        {
            EXPECT_TRUE(content().updateDialog->getDescription().contains("v" + testCase.served + " is available."));
            dismissDialog("LATER");
        }
        EXPECT_EQ(alertWindowsOnDesktop(), 0);
    }
}

TEST_F(UpdateUi, VersionTagOpensTheMenuOfTheCurrentState)
{
    using Item = mwtest::ShownMenuItem;
    openEditor(upToDateAnswer);
    auto& tag = content().versionTag;

    // The tag shows its menu while it handles the click.
    const auto clickIsOver = [] { return true; };
    const auto menuAfterClick = [&]
    {
        EXPECT_TRUE(mwtest::clickUntilMenuOpens(tag.getScreenBounds().getCentre(), 1, clickIsOver));
        return mwtest::openMenuItems();
    };

    EXPECT_EQ(menuAfterClick(), (std::vector<Item> { { "VERSION v2026.12.060", false }, { "CHECK NOW", true },
                                                     { "ALWAYS CHECK FOR UPDATES", true } }));
    // In the editor's look, not in JUCE's default one.
    EXPECT_EQ(&mwtest::findOpenMenu()->getLookAndFeel(), &content().lookAndFeel);

    // Choosing "CHECK NOW" checks and shows the answer.
    ASSERT_TRUE(mwtest::chooseMenuItem("CHECK NOW"));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return content().updateChecker->manualCheck(); },
                                               mwtest::effectWaitMs));
    EXPECT_EQ(menuAfterClick(), (std::vector<Item> { { "CHECKING...", false }, { "CHECK NOW", false },
                                                     { "ALWAYS CHECK FOR UPDATES", true } }));
    mwtest::closeMenus();
    finishCheck();
    ASSERT_NE(content().updateDialog, nullptr);
    EXPECT_EQ(content().updateDialog->getName(), "MOTTLEWEFT IS UP TO DATE");
    dismissDialog("OK");

    processor->uiSettings.setValue("updateLatestKnown", "2027.01.001");
    EXPECT_EQ(menuAfterClick(),
              (std::vector<Item> { { "UPDATE AVAILABLE: v2027.01.001", false }, { "DOWNLOAD v2027.01.001...", true },
                                   { "CHECK NOW", true }, { "ALWAYS CHECK FOR UPDATES", true } }));
    mwtest::closeMenus();
    EXPECT_EQ(content().updateDialog, nullptr);
    EXPECT_FALSE(content().updateChecker->checkPending());
}

TEST_F(UpdateUi, DownloadNowHandsTheAddressToTheDesktopOpenerAsOneArgument)
{
    openEditor(releaseAnswer("2027.01.001"));
    checkNow();
    ASSERT_NE(content().updateDialog, nullptr);
    auto* download = dialogButton(*content().updateDialog, "DOWNLOAD NOW");
    ASSERT_NE(download, nullptr);
    // A click before the dialog's window is on the display goes to whatever is under it.
    ASSERT_TRUE(waitForKeyboard(*content().updateDialog));
    ASSERT_TRUE(mwtest::clickAt(download->getScreenBounds().getCentre(), 1));

    const auto calls = opener.waitForCall();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].loadFileAsString(), "1\n" + juce::String(macAddress) + "\n");
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return content().updateDialog == nullptr; }, mwtest::effectWaitMs));
    EXPECT_EQ(alertWindowsOnDesktop(), 0);
}

// Return alone never downloads: it presses "LATER", which has the keyboard. Tab moves the keyboard
// to "DOWNLOAD NOW", and Return then downloads. No browser launcher is on PATH, so a download shows
// the address for copying at once, in the same callback that closes the offer.
TEST_F(UpdateUi, ReturnInTheOfferDownloadsNothingUntilTabReachesDownloadNow)
{
    openEditor(releaseAnswer("2027.01.001"));
    checkNow();
    ASSERT_NE(content().updateDialog, nullptr);
    pathWithXdotoolAlone();

    // Presses Return; true once the dialog is gone.
    const auto pressReturn = [&]
    {
        juce::Component::SafePointer<juce::AlertWindow> dialog(content().updateDialog.get());
        return mwtest::xdotool({ "key", "Return" })
               && testsupport::pumpMessagesUntil([&] { return dialog == nullptr; }, mwtest::effectWaitMs);
    };

    ASSERT_TRUE(waitForKeyboard(*content().updateDialog));
    EXPECT_EQ(mwtest::focusedButtonOf(*content().updateDialog), "LATER");
    ASSERT_TRUE(pressReturn());
    EXPECT_EQ(content().updateDialog, nullptr) << "Return downloaded";
    EXPECT_EQ(alertWindowsOnDesktop(), 0);

    content().handleUpdateMenuResult(UpdateChecker::downloadItemId);
    ASSERT_NE(content().updateDialog, nullptr);
    ASSERT_TRUE(waitForKeyboard(*content().updateDialog));
    ASSERT_EQ(mwtest::focusedButtonOf(*content().updateDialog), "LATER");
    auto* download = dialogButton(*content().updateDialog, "DOWNLOAD NOW");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(mwtest::xdotool({ "key", "Tab" }));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return download->hasKeyboardFocus(false); }, mwtest::effectWaitMs));
    ASSERT_TRUE(pressReturn());
    ASSERT_NE(content().updateDialog, nullptr) << "DOWNLOAD NOW did nothing";
    EXPECT_EQ(content().updateDialog->getName(), "NO WEB BROWSER FOUND");
    dismissDialog("OK");
    EXPECT_TRUE(opener.calls().isEmpty());
}

// With no browser to start, "DOWNLOAD NOW" shows the address in a field that it can be copied
// from; the field takes the keyboard, selects all of it and copies it, but cannot be changed.
TEST_F(UpdateUi, DownloadNowWithoutABrowserShowsTheAddressToCopy)
{
    openEditor(releaseAnswer("2027.01.001"));
    checkNow();
    ASSERT_NE(content().updateDialog, nullptr);
    auto* offered = content().updateDialog.get();
    pathWithXdotoolAlone();
    ASSERT_TRUE(waitForKeyboard(*offered));
    ASSERT_TRUE(mwtest::clickAt(dialogButton(*offered, "DOWNLOAD NOW")->getScreenBounds().getCentre(), 1));
    ASSERT_TRUE(testsupport::pumpMessagesUntil(
        [&] { return content().updateDialog.get() != offered && content().updateDialog != nullptr; }, mwtest::effectWaitMs));

    auto& shown = *content().updateDialog;
    EXPECT_EQ(shown.getName(), "NO WEB BROWSER FOUND");
    EXPECT_EQ(shown.getDescription(),
              "NO WEB BROWSER FOUND. Copy this address into your web browser:");
    EXPECT_EQ(shown.getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(buttonsOf(shown), juce::StringArray { "OK=1/return/escape" });
    auto* field = shown.getTextEditor("copy");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), juce::String(macAddress));
    EXPECT_EQ(field->getCaretPosition(), 0) << "a long address shows from its start";
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(field->isShowing());
    EXPECT_EQ(mwtest::focusedButtonOf(shown), "OK");
    mwtest::saveTestImage(mwtest::grabScreen(shown.getScreenBounds()), "update-dialog-address-to-copy");

    ASSERT_TRUE(waitForKeyboard(shown));
    ASSERT_TRUE(mwtest::clickAt(field->getScreenBounds().getCentre(), 1));
    ASSERT_TRUE(testsupport::pumpMessagesUntil([&] { return field->hasKeyboardFocus(false); }, mwtest::effectWaitMs));
    EXPECT_EQ(field->getHighlightedText(), juce::String(macAddress));
    juce::SystemClipboard::copyTextToClipboard("");
    ASSERT_TRUE(mwtest::xdotool({ "key", "ctrl+c" }));
    EXPECT_TRUE(testsupport::pumpMessagesUntil([] { return juce::SystemClipboard::getTextFromClipboard() == juce::String(macAddress); },
                                               mwtest::effectWaitMs));

    dismissDialog("OK");
    EXPECT_EQ(alertWindowsOnDesktop(), 0);
    EXPECT_TRUE(opener.calls().isEmpty());
}

TEST_F(UpdateUi, TopBarShowsTheDotWhileANewerVersionIsKnown)
{
    openEditor(upToDateAnswer);
    const auto tag = content().versionTag.getScreenBounds();
    const juce::Point<float> dotCentre((float) tag.getWidth() + 9.0f, (float) tag.getHeight() * 0.4f);
    const auto dotDistance = [&]
    {
        const auto area = tag.withWidth(tag.getWidth() + 20).expanded(0, 4);
        return mwtest::nearestDistance(mwtest::grabScreen(area), dotCentre.translated(0.0f, 4.0f), 2.5f, dotColour);
    };
    EXPECT_GT(dotDistance(), 100);

    processor->uiSettings.setValue("updateLatestKnown", "2027.01.001");
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return dotDistance() < 40; }, mwtest::effectWaitMs));
    EXPECT_TRUE(content().knownNewerShown);

    processor->uiSettings.setValue("updateLatestKnown", "");
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return dotDistance() > 100; }, mwtest::effectWaitMs));
    EXPECT_FALSE(content().knownNewerShown);
}

TEST_F(UpdateUi, ClosingTheEditorWhileACheckRunsLeavesItsResultUnhandled)
{
    openEditor(releaseAnswer("2027.01.001"));
    content().handleUpdateMenuResult(UpdateChecker::checkNowItemId);
    ASSERT_TRUE(server->waitForRequests(1));
    closeEditor();

    server->release();
    waitUntilSettled([&] { return service->snapshot(); }, checking);
    testsupport::pumpPostedMessages();
    EXPECT_EQ(alertWindowsOnDesktop(), 0);
    EXPECT_EQ(stored("updateLastCheck"), "<none>");
    EXPECT_EQ(stored("updateLatestKnown"), "<none>");
}

TEST_F(UpdateUi, ClosingTheEditorWithTheDialogOpenDeletesItAndActsOnNothingLater)
{
    openEditor(releaseAnswer("2027.01.001"));
    checkNow();
    ASSERT_NE(content().updateDialog, nullptr);
    auto* offered = content().updateDialog.get();

    // A second message while the dialog is open is dropped.
    content().showUpdatePrompt(UpdatePrompt::upToDate());
    EXPECT_EQ(content().updateDialog.get(), offered);
    EXPECT_EQ(alertWindowsOnDesktop(), 1);

    closeEditor();
    EXPECT_EQ(alertWindowsOnDesktop(), 0);
    testsupport::pumpPostedMessages();
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE(opener.calls().isEmpty());
}

TEST_F(UpdateUi, ClosingTheEditorWithTheMenuOpenActsOnNothingLater)
{
    openEditor(upToDateAnswer);
    // The tag shows its menu while it handles the click.
    ASSERT_TRUE(mwtest::clickUntilMenuOpens(content().versionTag.getScreenBounds().getCentre(), 1, [] { return true; }));

    // The host's window stays on the display; only the editor goes. The menu closes, either by
    // itself once it notices its target is gone or when "CHECK NOW" is chosen from it before then,
    // and starts nothing.
    view.reset();
    editor.reset();
    mwtest::chooseMenuItem("CHECK NOW");
    EXPECT_TRUE(testsupport::pumpMessagesUntil([] { return mwtest::findOpenMenu() == nullptr; }, mwtest::effectWaitMs));
    testsupport::pumpPostedMessages();
    EXPECT_TRUE(server->urls().empty());
    EXPECT_EQ(alertWindowsOnDesktop(), 0);
}
