#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/DownloadLinkOpener.h"
#include "update/service/UpdateService.h"

// What an update check asks the editor to show: a one-button message or the dialog that offers a
// newer version. The editor renders it as an alert window with these texts, icon and buttons (in
// this order), adds a read-only box with the notes and a read-only field with the text to copy when
// there are any, and hands the window's result to handleResult().
struct UpdatePrompt
{
    struct Button
    {
        juce::String text;
        int result = 0;
        juce::KeyPress key;
        juce::KeyPress otherKey;
    };

    juce::String title;
    juce::String message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
    juce::String notes;          // the release notes; empty: no notes box
    juce::String copyableText;   // shown in a one-line field to select and copy; empty: no field
    std::vector<Button> buttons;
    std::string downloadAddress; // opened by the result 1; empty: nothing to open

    // Opens the download address for the result 1 ("DOWNLOAD NOW") with the first of `launchers`
    // that can be started; does nothing for any other result or without an address. When none
    // could be started, returns the message that shows the address for copying. Message thread.
    std::optional<UpdatePrompt> handleResult(int result,
                                             const std::vector<std::string>& launchers = browserLaunchers()) const;

    // A message with one "OK" button (result 1, keys Return and Escape). Any thread.
    static UpdatePrompt plainMessage(const juce::String& title, const juce::String& text,
                                     juce::MessageBoxIconType icon);

    // The answer to a check from the menu that found this build current. Any thread.
    static UpdatePrompt upToDate();

    // The answer to a check from the menu that failed. Any thread.
    static UpdatePrompt checkFailed();

    // The offer of the release that snapshot describes: its version, title and notes (cleaned up and
    // cut to 120 and 8000 bytes), with "DOWNLOAD NOW" and "LATER" when its download address is
    // accepted, else with a note that the update is not available for this platform and "OK". Any
    // thread.
    static UpdatePrompt offer(const korrabupdate::Snapshot& snapshot);

    // The download address that no browser could be opened for, to be copied into one by hand, with
    // "OK". Any thread.
    static UpdatePrompt addressToCopy(const std::string& address);
};
