#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/UpdatePrompt.h"
#include "processor/GlobalUiSettings.h"
#include "update/service/UpdateService.h"

// Wall-clock milliseconds since 1970 of the last update check started or completed in this process,
// shared by every editor of every plug-in instance; 0 before the first. Message thread.
std::atomic<std::int64_t>& updateSharedLastCheck();

// The highest version number for which this process has shown the update dialog; -1 before the
// first. Message thread.
std::atomic<std::int64_t>& updateSharedNotified();

// Whether a value of KORRAB_NO_UPDATE_CHECK (null when it is not set) switches the automatic check
// off: any non-empty value other than exactly "0" does. Any thread.
bool automaticUpdateCheckSwitchedOff(const char* value);

// The editor side of the update check, for one editor content: the automatic daily check on the
// first timer tick, the polling of a started check, the bookkeeping in the settings file and the
// version menu. It decides what to show and returns it as data; the content shows it. Every
// operation is for the message thread.
class UpdateChecker
{
public:
    // What the checker reads from the system. The product uses the wall clock and the process's
    // environment; tests stand in for them.
    struct System
    {
        std::function<std::int64_t()> nowMs;                      // wall clock, ms since 1970 UTC
        std::function<const char*(const char* name)> environment; // like std::getenv
    };

    // The version menu's item ids.
    static constexpr int titleItemId = 1100;
    static constexpr int downloadItemId = 1101;
    static constexpr int checkNowItemId = 1102;
    static constexpr int autoCheckItemId = 1103;

    UpdateChecker(korrabupdate::Service& service, GlobalUiSettings& settings);
    UpdateChecker(korrabupdate::Service& service, GlobalUiSettings& settings, System system);

    // For every tick of the content's timer: on the first call the automatic-check decision (it may
    // start a check); then, while a check is pending, one poll of its result, storing the bookkeeping
    // once it has ended. Returns what to show when the ended check asks for a message or the update
    // dialog.
    std::optional<UpdatePrompt> timerTick();

    // The stored highest version that a check has reported; "" without one or without a file.
    juce::String updateLatestKnown() const;

    // Whether the stored latest known version is newer than this build: the update dot.
    bool updateKnownNewer() const;

    // The version menu in its current state, for showMenuAsync on the version tag.
    juce::PopupMenu updateMenu() const;

    // Acts on the version menu's result (an item id, 0 when dismissed). Returns the update dialog
    // when the download item finds the last check's offer still standing.
    std::optional<UpdatePrompt> handleMenuResult(int result);

    // The automatic-check decision has been made (on the first tick).
    bool autoCheckDone() const { return autoCheckDecided; }

    // A started check is being polled.
    bool checkPending() const { return pending; }

    // The pending check was started from the menu: its result is always shown.
    bool manualCheck() const { return manual; }

private:
    void decideAutomaticCheck();
    std::optional<UpdatePrompt> pollPendingCheck();
    std::optional<UpdatePrompt> handleUpdateAvailable(const korrabupdate::Snapshot& snapshot,
                                                      bool fromMenu);
    void startManualCheck();

    juce::String storedText(const char* key) const;
    std::int64_t storedLastCheck() const;
    int storedAutoCheck() const;

    korrabupdate::Service& service;
    GlobalUiSettings& settings;
    System system;

    bool autoCheckDecided = false;
    bool pending = false;
    bool manual = false;
};
