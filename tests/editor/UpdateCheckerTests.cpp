// The editor side of the update check: when the automatic check runs, what each result shows, the
// bookkeeping it leaves in the settings file and the process, and the version menu in each state.
// The network is a fake server; the clock and the environment are the checker's test stand-ins.

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "editor/UpdateChecker.h"
#include "support/TestFolders.h"
#include "update/FakeUpdateServer.h"

namespace
{

// Drives an UpdateChecker through whole update checks without a network or a real clock, and
// compares its prompts, stored settings, process-wide values and menu texts. A test sets up the
// server's answer with serve(), opens a checker with openEditor(), and lets a tick or a menu
// result start a check. The fake server holds its answer until finishCheck() releases it, and one
// more tick then turns the result into a prompt or into nothing. The time of the last check and
// the last version notified exist twice, in the settings file and in the process, and many tests
// turn on which of the two decides.
constexpr std::int64_t oneDay = 86400000;
// The snapshot state of a running check, which waitUntilSettled waits to see end. A service that
// has not been asked yet reports 0.
constexpr int checking = 1;

// The version is pasted into the JSON without escaping, so it must not contain quotes or
// backslashes.
quor::ui::update::FetchResult releaseAnswer(const std::string& version)
{
    return FakeUpdateServer::answer(200, R"({"success":true,"data":[{"version":")" + version
                                             + R"(","descriptionTitle":"Title","descriptionBody":"Notes",)"
                                               R"("macDownloadUrl":"https://dl.korrab.invalid/m.dmg"}]})");
}

// Status 304 carries no release, so the checker learns that nothing is new but gets no version to
// store.
const auto upToDateAnswer = FakeUpdateServer::answer(304);
// A default-constructed result stands for a request that got no usable answer.
const quor::ui::update::FetchResult failedAnswer {};

class UpdateCheckerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder goes before the settings object is made, so nothing from an earlier test is
        // read in. The two shared values live as long as the process and have to be reset by hand.
        testsupport::removeFolderAndEmptyParent(GlobalUiSettings::settingsFile().getParentDirectory());
        settings = std::make_unique<GlobalUiSettings>();
        updateSharedLastCheck() = 0;
        updateSharedNotified() = -1;
        serve(upToDateAnswer);
    }

    void TearDown() override
    {
        // The checker was built on the service and the settings, so it goes first. The server is
        // released before the service goes, so that a request still held can end.
        checker.reset();
        server->release();
        service.reset();
        settings.reset();
        testsupport::removeFolderAndEmptyParent(GlobalUiSettings::settingsFile().getParentDirectory());
    }

    // A new server with that answer and a new service asking it; any checker is dropped first. The
    // server holds its answers until finishCheck(): a tick that starts a check also polls it, and
    // must find it still running.
    void serve(const quor::ui::update::FetchResult& answer)
    {
        // Torn down from the user to the used: the checker works on the service, and the service
        // on the server's fetcher.
        checker.reset();
        service.reset();
        server = std::make_unique<FakeUpdateServer>(answer);
        server->hold();
        service = std::make_unique<korrabupdate::Service>("https://updates.korrab.invalid",
                                                          server->fetcher());
    }

    // A checker as a newly opened editor makes it, seeing KORRAB_NO_UPDATE_CHECK as noCheck.
    UpdateChecker& openEditor(const char* noCheck = nullptr)
    {
        UpdateChecker::System system;
        // Reads the member at each call, so a test that advances now also moves the clock of a
        // checker that is already open.
        system.nowMs = [this] { return now; };
        system.environment = [noCheck](const char* name)
        { return std::strcmp(name, "KORRAB_NO_UPDATE_CHECK") == 0 ? noCheck : nullptr; };
        // Replaces any earlier checker but keeps the service, the settings and the shared values,
        // as closing one editor and opening another in the same process would.
        checker = std::make_unique<UpdateChecker>(*service, *settings, system);
        return *checker;
    }

    // Lets the running check end and ticks once more: what that check shows. Later requests are held
    // again.
    std::optional<UpdatePrompt> finishCheck()
    {
        // Needs an open checker with a check running. The service settles on its own, but the
        // checker notices only at its next tick, which is why the check still counts as pending
        // just before that tick.
        server->release();
        waitUntilSettled([this] { return service->snapshot(); }, checking);
        server->hold();
        EXPECT_TRUE(checker->checkPending());
        auto prompt = checker->timerTick();
        EXPECT_FALSE(checker->checkPending());
        EXPECT_FALSE(checker->manualCheck());
        return prompt;
    }

    // The automatic check of a newly opened editor, carried to its end.
    std::optional<UpdatePrompt> automaticCheck()
    {
        // The first tick decides and starts the check, so it has no prompt yet. A check must be
        // due: a second call in one test needs now moved on by a day.
        EXPECT_FALSE(openEditor().timerTick().has_value());
        EXPECT_TRUE(checker->checkPending());
        EXPECT_FALSE(checker->manualCheck());
        return finishCheck();
    }

    // A check from the version menu of the open editor, carried to its end.
    std::optional<UpdatePrompt> checkNow()
    {
        // The menu starts a check whatever the time of the last one, and marks it as manual, so
        // that its result is shown even when there is nothing new.
        EXPECT_FALSE(checker->handleMenuResult(UpdateChecker::checkNowItemId).has_value());
        EXPECT_TRUE(checker->checkPending());
        EXPECT_TRUE(checker->manualCheck());
        return finishCheck();
    }

    // The fallback text tells a key that was never written from one holding an empty text. Needs
    // an existing propertiesFile.
    juce::String stored(const char* key) const { return settings->propertiesFile->getValue(key, "<none>"); }

    void store(const char* key, const juce::var& value) { settings->setValue(key, value); }

    // Far above several days in milliseconds, so that times such as now - 2 * oneDay stay
    // positive.
    std::int64_t now = 1800000000000;
    std::unique_ptr<GlobalUiSettings> settings;
    std::unique_ptr<FakeUpdateServer> server;
    std::unique_ptr<korrabupdate::Service> service;
    std::unique_ptr<UpdateChecker> checker;
};

// The menu's items as "id:text[:disabled][:ticked]", a separator as "-".
juce::StringArray itemsOf(const juce::PopupMenu& menu)
{
    // Keeps the menu's order, so that a comparison also catches items that have moved.
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator iterator(menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        if (item.isSeparator)
            items.add("-");
        else
            items.add(juce::String(item.itemID) + ":" + item.text + (item.isEnabled ? "" : ":disabled")
                      + (item.isTicked ? ":ticked" : ""));
    }
    return items;
}

} // namespace

TEST(AutomaticUpdateCheckSwitch, OnlyANonEmptyValueOtherThanZeroSwitchesItOff)
{
    EXPECT_FALSE(automaticUpdateCheckSwitchedOff(nullptr));
    for (const char* value : { "", "0" })
        EXPECT_FALSE(automaticUpdateCheckSwitchedOff(value)) << '"' << value << '"';
    // The match with "0" is exact: "00" and "0 " switch the check off just as "1" does, and so
    // does "no".
    for (const char* value : { "1", "00", "no", "yes", " ", "0 " })
        EXPECT_TRUE(automaticUpdateCheckSwitchedOff(value)) << '"' << value << '"';
}

TEST_F(UpdateCheckerTest, EnvironmentVariableDecidesTheAutomaticCheckButNotTheMenu)
{
    struct EnvironmentCase
    {
        const char* value;
        bool checks;
    };
    for (const auto& testCase : { EnvironmentCase { nullptr, true }, { "", true }, { "0", true },
                                  { "1", false }, { "00", false }, { "no", false } })
    {
        SCOPED_TRACE(testCase.value == nullptr ? "unset" : '"' + std::string(testCase.value) + '"');
        serve(upToDateAnswer);
        // The manual check that ended the previous case stored its time. Unless both copies are
        // cleared, the next automatic check would not be due and the variable would not be what
        // decides.
        settings->propertiesFile->removeValue("updateLastCheck");
        updateSharedLastCheck() = 0;

        auto& editor = openEditor(testCase.value);
        EXPECT_FALSE(editor.autoCheckDone());
        EXPECT_FALSE(editor.timerTick().has_value());
        // The decision counts as made even when it was not to check.
        EXPECT_TRUE(editor.autoCheckDone());
        EXPECT_EQ(editor.checkPending(), testCase.checks);
        if (testCase.checks)
        {
            EXPECT_TRUE(server->waitForRequests(1));
            EXPECT_FALSE(finishCheck().has_value());
        }
        else
        {
            EXPECT_EQ(service->snapshot().state, 0); // no check was ever started
        }

        const auto prompt = checkNow();
        ASSERT_TRUE(prompt.has_value());
        EXPECT_EQ(prompt->title, "MOTTLEWEFT IS UP TO DATE");
    }
}

// No System is passed here, so these checkers read the real environment and the real clock. Both
// use one service, and the second can start a check because the first started none.
TEST_F(UpdateCheckerTest, TheProductReadsTheProcessEnvironment)
{
    setenv("KORRAB_NO_UPDATE_CHECK", "1", 1);
    UpdateChecker switchedOff(*service, *settings);
    switchedOff.timerTick();
    EXPECT_FALSE(switchedOff.checkPending());

    unsetenv("KORRAB_NO_UPDATE_CHECK");
    UpdateChecker switchedOn(*service, *settings);
    switchedOn.timerTick();
    EXPECT_TRUE(switchedOn.checkPending());
    EXPECT_GT(updateSharedLastCheck().load(), 0);
}

TEST_F(UpdateCheckerTest, AutomaticCheckRunsOnceADayAtMost)
{
    struct LastCheckCase
    {
        const char* what;
        std::int64_t stored;
        std::int64_t shared;
        bool checks;
    };
    // The later of the two times counts, and a check is skipped when that time lies between 0 and
    // just under one day back. With now - 2 * oneDay and now - 1000 the age is 1000 ms, so no
    // check runs; now + 1 gives an age of -1, which does not block one.
    const LastCheckCase cases[] = {
        { "never", 0, 0, true },
        { "stored a moment under a day ago", now - (oneDay - 1), 0, false },
        { "stored a day ago", now - oneDay, 0, true },
        { "stored just now", now, 0, false },
        { "stored in the future", now + 1, 0, true },
        { "stored a negative time", -5, 0, true },
        { "this process a moment under a day ago", 0, now - (oneDay - 1), false },
        { "this process a day ago", 0, now - oneDay, true },
        { "the later of both counts", now - 2 * oneDay, now - 1000, false },
        { "the later of both counts, other way", now - 1000, now - 2 * oneDay, false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        serve(upToDateAnswer);
        store("updateLastCheck", juce::String(testCase.stored));
        updateSharedLastCheck() = testCase.shared;

        openEditor().timerTick();
        EXPECT_EQ(checker->checkPending(), testCase.checks);
        // Starting a check claims the shared time at once, before any answer, so that other
        // editors in the process hold back. Without a check the value stays as it was.
        EXPECT_EQ(updateSharedLastCheck().load(), testCase.checks ? now : testCase.shared);
    }
}

TEST_F(UpdateCheckerTest, StoredLastCheckIsReadAsItsLeadingInteger)
{
    struct TextCase
    {
        juce::String text;
        bool checks;
    };
    // One second old, so a text read correctly prevents the check, while one read as 0 or as a
    // negative number lets it run. Blanks and a plus sign in front and letters behind do no harm.
    const auto recent = juce::String(now - 1000);
    for (const auto& testCase : { TextCase { "", true }, { "soon", true }, { "  " + recent, false },
                                  { "+" + recent, false }, { recent + "ms", false }, { "-" + recent, true } })
    {
        SCOPED_TRACE(testCase.text);
        serve(upToDateAnswer);
        store("updateLastCheck", testCase.text);
        updateSharedLastCheck() = 0;

        openEditor().timerTick();
        EXPECT_EQ(checker->checkPending(), testCase.checks);
    }
}

TEST_F(UpdateCheckerTest, AutoCheckSettingZeroSwitchesTheAutomaticCheckOff)
{
    store("updateAutoCheck", 0);
    openEditor().timerTick();
    EXPECT_TRUE(checker->autoCheckDone());
    EXPECT_FALSE(checker->checkPending());

    store("updateAutoCheck", 1);
    // Takes a new editor, since the first one has already made its decision.
    openEditor().timerTick();
    EXPECT_TRUE(checker->checkPending());
}

TEST_F(UpdateCheckerTest, DecisionIsMadeOnTheFirstTickOnly)
{
    store("updateAutoCheck", 0);
    auto& editor = openEditor();
    editor.timerTick();
    // The setting is now on, but this editor decided at its first tick and does not look again.
    store("updateAutoCheck", 1);
    editor.timerTick();
    editor.timerTick();
    EXPECT_FALSE(editor.checkPending());
    EXPECT_TRUE(server->urls().empty());
}

TEST_F(UpdateCheckerTest, PendingCheckIsPolledUntilItEnds)
{
    auto& editor = openEditor();
    EXPECT_FALSE(editor.timerTick().has_value());
    ASSERT_TRUE(server->waitForRequests(1));
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_FALSE(editor.timerTick().has_value());
    EXPECT_TRUE(editor.checkPending());
    // The file gets its time when a check completes, unlike the shared value, which is set at the
    // start.
    EXPECT_EQ(stored("updateLastCheck"), "<none>");

    EXPECT_FALSE(finishCheck().has_value());
    EXPECT_EQ(stored("updateLastCheck"), juce::String(now));
}

TEST_F(UpdateCheckerTest, UpToDateStoresTheTimeAndShowsOnlyWhenAskedFor)
{
    EXPECT_FALSE(automaticCheck().has_value());
    EXPECT_EQ(stored("updateLastCheck"), juce::String(now));
    EXPECT_EQ(updateSharedLastCheck().load(), now);
    // The 304 answer names no version, so neither version key is written.
    EXPECT_EQ(stored("updateLatestKnown"), "<none>");
    EXPECT_EQ(stored("updateNotified"), "<none>");

    // Moves the clock so that the stored time can only come from the manual check.
    now += 5000;
    const auto prompt = checkNow();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->title, "MOTTLEWEFT IS UP TO DATE");
    EXPECT_EQ(prompt->message, "You have the latest version (v2026.12.060).");
    EXPECT_EQ(stored("updateLastCheck"), juce::String(now));

    // A later editor in this process does not check again within the day.
    openEditor().timerTick();
    EXPECT_FALSE(checker->checkPending());
}

TEST_F(UpdateCheckerTest, FailedCheckRestoresTheLastCompletedTimeAndShowsOnlyWhenAskedFor)
{
    serve(failedAnswer);
    // Two days back, so the automatic check is due and the restored time differs from the now that
    // was claimed at its start.
    const auto completed = now - 2 * oneDay;
    store("updateLastCheck", juce::String(completed));

    EXPECT_FALSE(automaticCheck().has_value());
    // Putting the old time back undoes the claim; otherwise one failure would keep the whole
    // process from checking for a day.
    EXPECT_EQ(updateSharedLastCheck().load(), completed);
    EXPECT_EQ(stored("updateLastCheck"), juce::String(completed));

    const auto prompt = checkNow();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->title, "COULDN'T CHECK FOR UPDATES");
    EXPECT_EQ(prompt->message, "Check your internet connection and try again.");
    EXPECT_EQ(prompt->icon, juce::MessageBoxIconType::WarningIcon);

    // The next editor of this process tries again.
    openEditor().timerTick();
    EXPECT_TRUE(checker->checkPending());
}

TEST_F(UpdateCheckerTest, AutomaticOfferOfANewVersionIsShownOnce)
{
    serve(releaseAnswer("2027.01.001"));
    const auto prompt = automaticCheck();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->title, "MOTTLEWEFT UPDATE AVAILABLE");
    EXPECT_EQ(prompt->message, "v2027.01.001 is available. You have v2026.12.060.\n\nTitle");
    EXPECT_EQ(prompt->downloadAddress, "https://dl.korrab.invalid/m.dmg");
    EXPECT_EQ(stored("updateLastCheck"), juce::String(now));
    EXPECT_EQ(stored("updateLatestKnown"), "2027.01.001");
    EXPECT_EQ(stored("updateNotified"), "2027.01.001");
    // The version as one number: 2027 * 100000000 + 1 * 1000000 + 1 = 202701000001. Year, month
    // and build therefore compare in that order.
    EXPECT_EQ(updateSharedNotified().load(), 202701000001);
    EXPECT_TRUE(checker->updateKnownNewer());

    // A day later the same version is not offered again, but from the menu it is.
    now += oneDay;
    EXPECT_FALSE(automaticCheck().has_value());
    const auto asked = checkNow();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->title, "MOTTLEWEFT UPDATE AVAILABLE");
}

TEST_F(UpdateCheckerTest, VersionNotifiedInTheFileIsNotOfferedAutomatically)
{
    store("updateNotified", "2027.01.001");
    serve(releaseAnswer("2027.01.001"));
    EXPECT_FALSE(automaticCheck().has_value());
    EXPECT_EQ(stored("updateLatestKnown"), "2027.01.001");
    EXPECT_TRUE(checker->updateKnownNewer());
    // Still at its reset value: the file's entry held the offer back, and an offer that is not
    // shown is not noted in the process. The manual check below shows it and notes it.
    EXPECT_EQ(updateSharedNotified().load(), -1);

    EXPECT_TRUE(checkNow().has_value());
    EXPECT_EQ(updateSharedNotified().load(), 202701000001);

    // A newer version than the one notified is offered.
    serve(releaseAnswer("2027.02.001"));
    // The check before stored its time, so the next automatic one is due only a day later.
    now += oneDay;
    const auto prompt = automaticCheck();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_TRUE(prompt->message.startsWith("v2027.02.001 is available."));
    EXPECT_EQ(stored("updateNotified"), "2027.02.001");
}

TEST_F(UpdateCheckerTest, AnotherInstanceDoesNotOfferTheSameVersionAgain)
{
    // The second instance's settings were read before the first one stored anything.
    GlobalUiSettings secondSettings;
    serve(releaseAnswer("2027.01.001"));
    ASSERT_TRUE(automaticCheck().has_value());

    FakeUpdateServer secondServer(releaseAnswer("2027.01.001"));
    secondServer.hold();
    korrabupdate::Service secondService("https://updates.korrab.invalid", secondServer.fetcher());
    // The second clock runs a day ahead, so the shared time of the first check does not stop this
    // one. What is tested is the offer, not the daily limit.
    UpdateChecker::System system { [this] { return now + oneDay; }, [](const char*) { return nullptr; } };
    UpdateChecker second(secondService, secondSettings, system);
    EXPECT_FALSE(second.timerTick().has_value());
    ASSERT_TRUE(second.checkPending());
    secondServer.release();
    waitUntilSettled([&] { return secondService.snapshot(); }, checking);
    EXPECT_FALSE(second.timerTick().has_value());
    // The second instance records the version it learnt but not a notification, since the shared
    // value held its prompt back.
    EXPECT_EQ(secondSettings.propertiesFile->getValue("updateLatestKnown"), "2027.01.001");
    EXPECT_EQ(secondSettings.propertiesFile->getValue("updateNotified", "<none>"), "<none>");
}

TEST_F(UpdateCheckerTest, LatestKnownKeepsTheHighestVersion)
{
    // Both stored versions are above the one the server offers. No prompt appears although they
    // differ from it, so the comparison is by order, not by equality.
    store("updateLatestKnown", "2028.01.001");
    store("updateNotified", "2028.01.001");
    serve(releaseAnswer("2027.01.001"));
    EXPECT_FALSE(automaticCheck().has_value());
    EXPECT_EQ(stored("updateLatestKnown"), "2028.01.001");
    EXPECT_EQ(checker->updateLatestKnown(), "2028.01.001");

    // A malformed stored version is replaced.
    store("updateLatestKnown", "2028.1.1");
    // "2028.1.1" lacks the padded month and build, so it does not count as a version and its
    // higher year does not protect it.
    now += oneDay;
    EXPECT_FALSE(automaticCheck().has_value());
    EXPECT_EQ(stored("updateLatestKnown"), "2027.01.001");
}

TEST_F(UpdateCheckerTest, KnownNewerNeedsAWellFormedVersionAboveThisBuild)
{
    struct KnownCase
    {
        const char* latest;
        bool newer;
    };
    // This build is 2026.12.060. An equal version is not newer, and "2027.1.1" and "v2027.01.001"
    // fail on their form before their size matters.
    for (const auto& testCase : { KnownCase { "", false }, { "2026.12.060", false }, { "2026.12.059", false },
                                  { "2026.12.061", true }, { "2027.01.001", true }, { "2027.1.1", false },
                                  { "v2027.01.001", false } })
    {
        SCOPED_TRACE(testCase.latest);
        store("updateLatestKnown", testCase.latest);
        EXPECT_EQ(openEditor().updateKnownNewer(), testCase.newer);
    }
}

TEST_F(UpdateCheckerTest, WithoutASettingsFileNothingIsStoredAndTheProcessLimitsChecks)
{
    // From here on stored() must not be called, since it goes through this pointer.
    settings->propertiesFile.reset();
    serve(releaseAnswer("2027.01.001"));
    ASSERT_TRUE(automaticCheck().has_value());
    EXPECT_EQ(checker->updateLatestKnown(), "");
    // The offer was shown, but this answer rests on the stored version, and there is none.
    EXPECT_FALSE(checker->updateKnownNewer());
    EXPECT_EQ(updateSharedLastCheck().load(), now);

    EXPECT_TRUE(itemsOf(checker->updateMenu()).contains("1103:ALWAYS CHECK FOR UPDATES:ticked"));
    // With nowhere to keep the flag the toggle has no effect, and the item stays at its default,
    // ticked.
    checker->handleMenuResult(UpdateChecker::autoCheckItemId);
    EXPECT_TRUE(itemsOf(checker->updateMenu()).contains("1103:ALWAYS CHECK FOR UPDATES:ticked"));

    // One millisecond short of a day after the check. The shared time alone has to prevent another
    // one here.
    now += oneDay - 1;
    openEditor().timerTick();
    EXPECT_FALSE(checker->checkPending());
}

TEST_F(UpdateCheckerTest, ClosedEditorLeavesItsRunningCheckUnhandled)
{
    openEditor().timerTick();
    ASSERT_TRUE(server->waitForRequests(1));
    // The service outlives the checker, so the request runs on with nobody to handle its result.
    checker.reset();
    server->release();
    waitUntilSettled([this] { return service->snapshot(); }, checking);

    // The next editor makes its own decision, and the started check keeps it from checking again.
    auto& editor = openEditor();
    EXPECT_FALSE(editor.timerTick().has_value());
    EXPECT_FALSE(editor.checkPending());
    // Writing the time is the work of the checker that started the check, and that one is gone.
    // The shared time claimed at the start is what stops the new editor.
    EXPECT_EQ(stored("updateLastCheck"), "<none>");
    EXPECT_EQ(server->urls().size(), 1u);
}

TEST_F(UpdateCheckerTest, VersionMenuInEachState)
{
    const juce::StringArray idle { "1100:VERSION v2026.12.060:disabled", "1102:CHECK NOW", "-",
                                   "1103:ALWAYS CHECK FOR UPDATES:ticked" };
    EXPECT_EQ(itemsOf(openEditor().updateMenu()), idle);

    // An older version than this build leaves the menu as it is. The same checker is asked again
    // after each change, so the menu has to follow the settings as they stand.
    store("updateLatestKnown", "2026.11.001");
    EXPECT_EQ(itemsOf(checker->updateMenu()), idle);

    store("updateAutoCheck", 0);
    EXPECT_EQ(itemsOf(checker->updateMenu()),
              juce::StringArray({ "1100:VERSION v2026.12.060:disabled", "1102:CHECK NOW", "-",
                                  "1103:ALWAYS CHECK FOR UPDATES" }));

    store("updateAutoCheck", 1);
    store("updateLatestKnown", "2027.01.001");
    EXPECT_EQ(itemsOf(checker->updateMenu()),
              juce::StringArray({ "1100:UPDATE AVAILABLE: v2027.01.001:disabled",
                                  "1101:DOWNLOAD v2027.01.001...", "1102:CHECK NOW", "-",
                                  "1103:ALWAYS CHECK FOR UPDATES:ticked" }));

    // The server holds the answer, so the menu can be read in the middle of a check. The download
    // item stays while checking; the check item is disabled.
    checker->handleMenuResult(UpdateChecker::checkNowItemId);
    EXPECT_EQ(itemsOf(checker->updateMenu()),
              juce::StringArray({ "1100:CHECKING...:disabled", "1101:DOWNLOAD v2027.01.001...",
                                  "1102:CHECK NOW:disabled", "-", "1103:ALWAYS CHECK FOR UPDATES:ticked" }));

    // The download item depends on the stored version, not on the running check, and goes when
    // that version is cleared.
    store("updateLatestKnown", "");
    EXPECT_EQ(itemsOf(checker->updateMenu()),
              juce::StringArray({ "1100:CHECKING...:disabled", "1102:CHECK NOW:disabled", "-",
                                  "1103:ALWAYS CHECK FOR UPDATES:ticked" }));
    server->release();
}

TEST_F(UpdateCheckerTest, AutoCheckItemTogglesTheStoredFlag)
{
    auto& editor = openEditor();
    EXPECT_FALSE(editor.handleMenuResult(UpdateChecker::autoCheckItemId).has_value());
    // A missing flag counts as on, so the first toggle writes 0.
    EXPECT_EQ(stored("updateAutoCheck"), "0");
    editor.handleMenuResult(UpdateChecker::autoCheckItemId);
    EXPECT_EQ(stored("updateAutoCheck"), "1");

    // A value that reads as 0 (an empty text, as a stray write would leave) turns it on.
    store("updateAutoCheck", "");
    editor.handleMenuResult(UpdateChecker::autoCheckItemId);
    EXPECT_EQ(stored("updateAutoCheck"), "1");
    // Turning the flag back on does not itself start a check.
    EXPECT_FALSE(editor.checkPending());
}

TEST_F(UpdateCheckerTest, DownloadItemShowsTheStandingOfferOrChecksAgain)
{
    serve(releaseAnswer("2027.01.001"));
    // Marked as notified beforehand, so the automatic check finds the release without prompting
    // and leaves the offer to the menu item.
    store("updateNotified", "2027.01.001");
    EXPECT_FALSE(automaticCheck().has_value());

    const auto offer = checker->handleMenuResult(UpdateChecker::downloadItemId);
    ASSERT_TRUE(offer.has_value());
    EXPECT_TRUE(offer->message.startsWith("v2027.01.001 is available."));
    EXPECT_EQ(offer->downloadAddress, "https://dl.korrab.invalid/m.dmg");
    EXPECT_FALSE(checker->checkPending());
    // Still the one request of the automatic check: the item used the result the service already
    // had.
    EXPECT_EQ(server->urls().size(), 1u);

    // After a failed check the offer no longer stands: the item starts a check from the menu.
    serve(failedAnswer);
    auto& editor = openEditor();
    EXPECT_FALSE(editor.handleMenuResult(UpdateChecker::checkNowItemId).has_value());
    ASSERT_TRUE(finishCheck().has_value());
    // The stored version is still newer, but the last result was a failure and holds no download
    // address to show. The item therefore behaves like a manual check.
    EXPECT_FALSE(editor.handleMenuResult(UpdateChecker::downloadItemId).has_value());
    EXPECT_TRUE(editor.checkPending());
    EXPECT_TRUE(editor.manualCheck());
    const auto prompt = finishCheck();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->title, "COULDN'T CHECK FOR UPDATES");
}

TEST_F(UpdateCheckerTest, OtherMenuResultsDoNothing)
{
    auto& editor = openEditor();
    // 0 is what JUCE returns for a dismissed menu, the title item is for display, and 1104 lies
    // just past the last item id.
    for (const int result : { 0, UpdateChecker::titleItemId, 1104, -1 })
    {
        EXPECT_FALSE(editor.handleMenuResult(result).has_value());
        EXPECT_FALSE(editor.checkPending());
    }
    EXPECT_TRUE(server->urls().empty());
    EXPECT_EQ(stored("updateAutoCheck"), "<none>");
}
