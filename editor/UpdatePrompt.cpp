/*
 * Builds the update dialogs as plain data and interprets the button the user pressed. Each factory
 * fills in title, text, icon and buttons; only an offer with an accepted address also carries a
 * downloadAddress. handleResult relies on that: result 1 opens the address if there is one, and if
 * opening fails it returns a follow-up prompt holding the address as text to copy.
 */
#include "editor/UpdatePrompt.h"

#include "editor/RunningVersion.h"
#include "editor/UpdateUtf8.h"
#include "update/service/TrimBody.h"

namespace
{

UpdatePrompt::Button okButton()
{
    // Shares result 1 with the download button, which is harmless because prompts with this button
    // leave downloadAddress empty.
    return { "OK", 1, juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::escapeKey) };
}

} // namespace

std::optional<UpdatePrompt> UpdatePrompt::handleResult(int result,
                                                       const std::vector<std::string>& launchers) const
{
    // The order matters: the address is opened only after the result and the address have passed,
    // and a successful opening needs no further prompt.
    if (result != 1 || downloadAddress.empty() || openDownloadAddress(downloadAddress, launchers))
        return std::nullopt;
    return addressToCopy(downloadAddress);
}

UpdatePrompt UpdatePrompt::plainMessage(const juce::String& title, const juce::String& text,
                                        juce::MessageBoxIconType icon)
{
    UpdatePrompt prompt;
    prompt.title = title;
    prompt.message = text;
    prompt.icon = icon;
    prompt.buttons.push_back(okButton());
    return prompt;
}

UpdatePrompt UpdatePrompt::upToDate()
{
    return plainMessage("MOTTLEWEFT IS UP TO DATE",
                        juce::String("You have the latest version (v") + runningVersion + ").",
                        juce::MessageBoxIconType::InfoIcon);
}

UpdatePrompt UpdatePrompt::checkFailed()
{
    return plainMessage("COULDN'T CHECK FOR UPDATES", "Check your internet connection and try again.",
                        juce::MessageBoxIconType::WarningIcon);
}

UpdatePrompt UpdatePrompt::offer(const korrabupdate::Snapshot& snapshot)
{
    // Decides the text, the stored address and the buttons together, so a rejected address is not
    // kept in the prompt.
    const bool downloadable = isAcceptedDownloadAddress(snapshot.downloadUrl);

    // Built as bytes and converted once, so that a release text that is not UTF-8 reads as Latin-1.
    std::string text = "v" + snapshot.version + " is available. You have v" + runningVersion + ".";
    const auto releaseTitle = korrabupdate::trimBody(snapshot.title, 120);
    // Without this test an empty title would leave blank lines at the end of the message.
    if (!releaseTitle.empty())
        text += "\n\n" + releaseTitle;
    if (!downloadable)
        text += "\n\nThis update is not available for your platform yet.";

    UpdatePrompt prompt;
    prompt.title = "MOTTLEWEFT UPDATE AVAILABLE";
    prompt.message = updateUtf8(text);
    prompt.icon = juce::MessageBoxIconType::InfoIcon;
    prompt.notes = updateUtf8(korrabupdate::trimBody(snapshot.body, 8000));

    if (downloadable)
    {
        prompt.downloadAddress = snapshot.downloadUrl;
        // No key: Return alone must not start a download.
        prompt.buttons.push_back({ "DOWNLOAD NOW", 1, {}, {} });
        // Result 0 makes handleResult do nothing, so Escape dismisses the offer.
        prompt.buttons.push_back({ "LATER", 0, juce::KeyPress(juce::KeyPress::escapeKey), {} });
    }
    else
    {
        prompt.buttons.push_back(okButton());
    }
    return prompt;
}

UpdatePrompt UpdatePrompt::addressToCopy(const std::string& address)
{
    auto prompt = plainMessage("NO WEB BROWSER FOUND", "Copy this address into your web browser:",
                               juce::MessageBoxIconType::WarningIcon);
    // The address goes into copyableText and not downloadAddress, so pressing OK here does not try
    // to open it again.
    prompt.copyableText = updateUtf8(address);
    return prompt;
}
