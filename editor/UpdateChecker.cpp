/*
 * Decides when to look for an update and what the user is told about the outcome. A check is
 * started either by the first timer tick or from the menu; both set pending, and later ticks poll
 * the service's snapshot until it leaves the checking state. The result is then recorded in the
 * settings file and in two process-wide atomics, which keep several open editors from repeating a
 * check or an offer. The manual flag separates the two origins: a menu check reports every
 * outcome, an automatic one speaks up only for a newly found version.
 */
#include "editor/UpdateChecker.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "editor/RunningVersion.h"
#include "editor/UpdateUtf8.h"
#include "update/client/UpdateClient.h"

namespace
{

using quor::ui::update::CheckState;

constexpr std::int64_t oneDayMs = 86400000;

CheckState stateOf(const korrabupdate::Snapshot& snapshot)
{
    // The state is carried over by number, so CheckState and the snapshot's state must keep the
    // same numbering.
    return static_cast<CheckState>(snapshot.state);
}

std::int64_t versionNumberOf(const juce::String& text)
{
    return korrabupdate::versionNumber(text.toStdString());
}

UpdateChecker::System processSystem()
{
    return { [] { return juce::Time::currentTimeMillis(); },
             [](const char* name) { return std::getenv(name); } };
}

} // namespace

std::atomic<std::int64_t>& updateSharedLastCheck()
{
    // A function-local static gives all callers in the process the same object, created on the
    // first call.
    static std::atomic<std::int64_t> lastCheck { 0 };
    return lastCheck;
}

std::atomic<std::int64_t>& updateSharedNotified()
{
    static std::atomic<std::int64_t> notified { -1 };
    return notified;
}

bool automaticUpdateCheckSwitchedOff(const char* value)
{
    // Null, "" and "0" leave the check on; "1", "00" and even "false" switch it off.
    return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

UpdateChecker::UpdateChecker(korrabupdate::Service& serviceToUse, GlobalUiSettings& settingsToUse)
    : UpdateChecker(serviceToUse, settingsToUse, processSystem())
{
}

UpdateChecker::UpdateChecker(korrabupdate::Service& serviceToUse, GlobalUiSettings& settingsToUse,
                             System systemToUse)
    : service(serviceToUse), settings(settingsToUse), system(std::move(systemToUse))
{
}

std::optional<UpdatePrompt> UpdateChecker::timerTick()
{
    if (!autoCheckDecided)
    {
        // Set before deciding, so the decision is made once per checker even when it ends without
        // a check.
        autoCheckDecided = true;
        decideAutomaticCheck();
    }
    if (pending)
        return pollPendingCheck();
    return std::nullopt;
}

void UpdateChecker::decideAutomaticCheck()
{
    if (automaticUpdateCheckSwitchedOff(system.environment("KORRAB_NO_UPDATE_CHECK")))
        return;
    if (storedAutoCheck() == 0)
        return;

    // A stored time in the future does not count as recent: a clock set back must not stop checks.
    const auto last = std::max(updateSharedLastCheck().load(), storedLastCheck());
    // With last at 100000000, a now of 186399999 is 86399999 ms later and still too soon; one
    // millisecond more starts a check. A last of 0 means no check is known.
    const auto now = system.nowMs();
    if (last > 0 && now - last >= 0 && now - last < oneDayMs)
        return;

    // Claimed at the start rather than at the end, so that another editor opened while this check
    // runs does not start its own. A failed check puts the stored time back.
    updateSharedLastCheck() = now;
    service.recheck(runningVersion);
    pending = true;
}

std::optional<UpdatePrompt> UpdateChecker::pollPendingCheck()
{
    const auto snapshot = service.snapshot();
    if (stateOf(snapshot) == CheckState::checking)
        return std::nullopt;

    // The flags are cleared before the result is looked at, because every path below returns and
    // the check must not be polled again.
    const bool fromMenu = manual;
    pending = false;
    manual = false;

    const auto state = stateOf(snapshot);
    // Every state other than these two counts as a failure here, as checking has already been
    // ruled out.
    if (state != CheckState::upToDate && state != CheckState::updateAvailable)
    {
        // Only a completed check counts, so that a later window of this process tries again.
        updateSharedLastCheck() = storedLastCheck();
        if (fromMenu)
            return UpdatePrompt::checkFailed();
        return std::nullopt;
    }

    const auto now = system.nowMs();
    settings.setValue("updateLastCheck", juce::String(now));
    updateSharedLastCheck() = now;

    if (state == CheckState::updateAvailable)
        return handleUpdateAvailable(snapshot, fromMenu);
    if (fromMenu)
        return UpdatePrompt::upToDate();
    return std::nullopt;
}

std::optional<UpdatePrompt> UpdateChecker::handleUpdateAvailable(const korrabupdate::Snapshot& snapshot,
                                                                 bool fromMenu)
{
    const auto found = korrabupdate::versionNumber(snapshot.version);
    const auto known = updateLatestKnown();
    // Keeps the higher of the two, so a check that reports an older version does not lower what
    // the menu and the update dot show.
    settings.setValue("updateLatestKnown",
                      found > versionNumberOf(known) ? updateUtf8(snapshot.version) : known);

    // An automatic check offers a version once: only one newer than this build and than every
    // version already offered, by this process or (as the file records) by an earlier one.
    const auto running = korrabupdate::versionNumber(runningVersion);
    // The strict comparisons stop repeats: once a version has been offered, updateNotified equals
    // found and the next automatic check stays silent. The shared value does the same within this
    // process when there is no settings file to read.
    const bool offer = fromMenu
                       || (found >= 0 && running >= 0 && found > running
                           && versionNumberOf(storedText("updateNotified")) < found
                           && found > updateSharedNotified().load());
    if (!offer)
        return std::nullopt;

    settings.setValue("updateNotified", updateUtf8(snapshot.version));
    // A menu check skips the comparisons above, so found may be lower than a version already
    // offered; the maximum keeps the shared record from dropping.
    updateSharedNotified() = std::max(updateSharedNotified().load(), found);
    return UpdatePrompt::offer(snapshot);
}

juce::String UpdateChecker::updateLatestKnown() const
{
    return storedText("updateLatestKnown");
}

bool UpdateChecker::updateKnownNewer() const
{
    const auto known = versionNumberOf(updateLatestKnown());
    const auto running = korrabupdate::versionNumber(runningVersion);
    // A negative number on either side makes the answer false, so an unusable version text does
    // not light the dot.
    return known >= 0 && running >= 0 && known > running;
}

juce::PopupMenu UpdateChecker::updateMenu() const
{
    const bool checking = stateOf(service.snapshot()) == CheckState::checking;
    const bool newer = updateKnownNewer();
    const auto latest = updateLatestKnown();

    juce::PopupMenu menu;
    // A running check takes precedence in the title, while the download item still depends only on
    // the stored version.
    const auto title = checking ? juce::String("CHECKING...")
                       : newer  ? "UPDATE AVAILABLE: v" + latest
                                : juce::String("VERSION v") + runningVersion;
    menu.addItem(titleItemId, title, false, false);
    if (newer)
        menu.addItem(downloadItemId, "DOWNLOAD v" + latest + "...", true, false);
    menu.addItem(checkNowItemId, "CHECK NOW", !checking, false);
    menu.addSeparator();
    menu.addItem(autoCheckItemId, "ALWAYS CHECK FOR UPDATES", true, storedAutoCheck() != 0);
    return menu;
}

std::optional<UpdatePrompt> UpdateChecker::handleMenuResult(int result)
{
    if (result == downloadItemId)
    {
        // The offer stands only while the last check's result does; otherwise look again.
        const auto snapshot = service.snapshot();
        if (stateOf(snapshot) == CheckState::updateAvailable)
            return UpdatePrompt::offer(snapshot);
        startManualCheck();
    }
    else if (result == checkNowItemId)
    {
        startManualCheck();
    }
    else if (result == autoCheckItemId)
    {
        // Any stored value other than 0 counts as on and is toggled to 0.
        settings.setValue("updateAutoCheck", storedAutoCheck() == 0 ? 1 : 0);
    }
    return std::nullopt;
}

void UpdateChecker::startManualCheck()
{
    // Ignores the environment switch, the stored setting and the one-day wait. If an automatic
    // check is still pending, setting manual makes the outcome be shown as a menu check's.
    service.recheck(runningVersion);
    pending = true;
    manual = true;
}

juce::String UpdateChecker::storedText(const char* key) const
{
    return settings.propertiesFile != nullptr ? settings.propertiesFile->getValue(key, {}) : juce::String();
}

std::int64_t UpdateChecker::storedLastCheck() const
{
    // Leading blanks and one sign, then the digits up to the first other character; 0 without any.
    return std::strtoll(storedText("updateLastCheck").toRawUTF8(), nullptr, 10);
}

int UpdateChecker::storedAutoCheck() const
{
    // Without a file or a stored value the automatic check is on.
    return settings.propertiesFile != nullptr ? settings.propertiesFile->getIntValue("updateAutoCheck", 1)
                                              : 1;
}
