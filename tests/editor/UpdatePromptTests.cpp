// What the update check shows: the exact texts, icons and buttons of the messages and of the update
// dialog, and which download addresses the dialog offers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/DownloadLinkOpener.h"
#include "editor/UpdatePrompt.h"

namespace
{

// Builds the snapshot that the offer tests start from. The argument replaces just the download
// address, so a test can vary it while version and texts stay the same.
korrabupdate::Snapshot release(std::string downloadUrl = "https://dl.korrab.invalid/mottleweft.dmg")
{
    korrabupdate::Snapshot snapshot;
    snapshot.state = 3;
    snapshot.version = "2027.01.001";
    snapshot.title = "January";
    // Raw on purpose, to make the cleaning visible: the tags go, three spaces become one, and
    // three CRLF breaks become two newlines, so the notes read "Faster grains\n\nFixes".
    snapshot.body = "<p>Faster   grains</p>\r\n\r\n\r\nFixes";
    snapshot.downloadUrl = std::move(downloadUrl);
    // Stays filled even when downloadUrl is empty or refused, so the tests also show that the
    // offer does not fall back on it.
    snapshot.otherUrl = "https://dl.korrab.invalid/mottleweft.exe";
    return snapshot;
}

// The buttons as "text=result/key/otherKey" for comparing in one go.
juce::StringArray buttonsOf(const UpdatePrompt& prompt)
{
    // Order counts when two of these lists are compared. A button without a key leaves its place
    // empty, so "DOWNLOAD NOW=1//" means that neither key is set.
    juce::StringArray buttons;
    for (const auto& button : prompt.buttons)
        buttons.add(button.text + "=" + juce::String(button.result) + "/" + button.key.getTextDescription()
                    + "/" + button.otherKey.getTextDescription());
    return buttons;
}

// OK gives 1, the same result as "DOWNLOAD NOW", so the result alone does not tell the two apart.
const juce::StringArray okOnly { "OK=1/return/escape" };

} // namespace

TEST(UpdatePrompt, MessagesOfACheckFromTheMenu)
{
    struct MessageCase
    {
        UpdatePrompt prompt;
        const char* title;
        const char* message;
        juce::MessageBoxIconType icon;
    };
    const MessageCase cases[] = {
        { UpdatePrompt::upToDate(), "MOTTLEWEFT IS UP TO DATE", "You have the latest version (v2026.12.060).",
          juce::MessageBoxIconType::InfoIcon },
        { UpdatePrompt::checkFailed(), "COULDN'T CHECK FOR UPDATES",
          "Check your internet connection and try again.", juce::MessageBoxIconType::WarningIcon },
    };

    for (const auto& testCase : cases)
    {
        // The checks below are shared by the cases; the title in the trace tells which one failed.
        SCOPED_TRACE(testCase.title);
        EXPECT_EQ(testCase.prompt.title, testCase.title);
        EXPECT_EQ(testCase.prompt.message, testCase.message);
        EXPECT_EQ(testCase.prompt.icon, testCase.icon);
        EXPECT_EQ(buttonsOf(testCase.prompt), okOnly);
        EXPECT_TRUE(testCase.prompt.notes.isEmpty());
        EXPECT_TRUE(testCase.prompt.downloadAddress.empty());
    }
}

TEST(UpdatePrompt, OfferWithADownloadAddress)
{
    const auto offer = UpdatePrompt::offer(release());
    EXPECT_EQ(offer.title, "MOTTLEWEFT UPDATE AVAILABLE");
    // The first version comes from the snapshot, the second from UpdatePrompt itself, so a change
    // of the running version must be carried into these expected texts.
    EXPECT_EQ(offer.message, "v2027.01.001 is available. You have v2026.12.060.\n\nJanuary");
    EXPECT_EQ(offer.icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(offer.notes, "Faster grains\n\nFixes");
    // Return alone must not download: "DOWNLOAD NOW" has no key.
    EXPECT_EQ(buttonsOf(offer), juce::StringArray({ "DOWNLOAD NOW=1//", "LATER=0/escape/" }));
    EXPECT_EQ(offer.downloadAddress, "https://dl.korrab.invalid/mottleweft.dmg");
}

TEST(UpdatePrompt, OfferWithoutAnAcceptedAddressSaysNotForThisPlatform)
{
    // One address is missing, one has another scheme and one contains a space; the three must end
    // in the same prompt.
    for (const std::string address : { "", "ftp://dl.korrab.invalid/a.dmg", "https://dl.korrab.invalid/a b" })
    {
        SCOPED_TRACE(address);
        const auto offer = UpdatePrompt::offer(release(address));
        EXPECT_EQ(offer.message, "v2027.01.001 is available. You have v2026.12.060.\n\nJanuary"
                                 "\n\nThis update is not available for your platform yet.");
        EXPECT_EQ(buttonsOf(offer), okOnly);
        // A refused address is not kept in the prompt either, so OK with its result 1 has nothing
        // to open.
        EXPECT_TRUE(offer.downloadAddress.empty());
    }
}

// Where no browser can be started, "DOWNLOAD NOW" leads to the address in a field to copy it from,
// rather than to nothing.
TEST(UpdatePrompt, AnAddressNoBrowserTookIsShownForCopying)
{
    // Stands in for the launchers to try. No program should have this name, so starting a browser
    // fails on any machine and nothing really opens.
    const std::vector<std::string> noBrowser { "mottleweft-test-no-such-browser" };
    const auto offer = UpdatePrompt::offer(release());
    EXPECT_FALSE(offer.handleResult(0, noBrowser).has_value());
    // Result 1 here is OK, and without a download address it leads to no further prompt.
    EXPECT_FALSE(UpdatePrompt::upToDate().handleResult(1, noBrowser).has_value());

    const auto shown = offer.handleResult(1, noBrowser);
    // Must stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "NO WEB BROWSER FOUND");
    EXPECT_EQ(shown->message, "Copy this address into your web browser:");
    EXPECT_EQ(shown->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(shown->copyableText, "https://dl.korrab.invalid/mottleweft.dmg");
    EXPECT_EQ(buttonsOf(*shown), okOnly);
    EXPECT_TRUE(shown->notes.isEmpty());
    EXPECT_TRUE(shown->downloadAddress.empty()) << "its OK opens nothing";
    // The address to copy belongs to the new prompt; the offer it came from is unchanged.
    EXPECT_TRUE(offer.copyableText.isEmpty());
}

TEST(UpdatePrompt, OfferWithoutTitleOrNotesAndWithLongTexts)
{
    auto snapshot = release();
    // Nothing is left of this title once its tags are removed, so the message must end after the
    // version line, without a trailing blank line.
    snapshot.title = "<b></b>";
    snapshot.body = "  \n ";
    auto offer = UpdatePrompt::offer(snapshot);
    EXPECT_EQ(offer.message, "v2027.01.001 is available. You have v2026.12.060.");
    EXPECT_TRUE(offer.notes.isEmpty());

    // Titles are cut at 120 bytes and notes at 8000, each followed by "...".
    snapshot.title = std::string(300, 't');
    snapshot.body = std::string(9000, 'n');
    offer = UpdatePrompt::offer(snapshot);
    // The leading "\n\n" pins the length: without it, a title cut at 121 or more would also end in
    // 120 letters and the dots.
    EXPECT_TRUE(offer.message.endsWith("\n\n" + juce::String::repeatedString("t", 120) + "..."));
    EXPECT_EQ(offer.notes, juce::String::repeatedString("n", 8000) + "...");
}

TEST(UpdatePrompt, ReleaseTextsThatAreNotUtf8ReadAsLatin1)
{
    auto snapshot = release();
    // In UTF-8 the byte e9 must be followed by two more bytes. Here the text ends, so it is
    // invalid and is read as Latin-1, where e9 is U+00E9.
    snapshot.title = "Caf\xe9";
    // Valid UTF-8 beside an invalid title: the encoding is decided for each text separately, so
    // these byte pairs must not turn into two Latin-1 characters each.
    snapshot.body = "R\xc3\xa9sum\xc3\xa9";
    const auto offer = UpdatePrompt::offer(snapshot);
    EXPECT_TRUE(offer.message.endsWith(juce::String("\n\nCaf") + juce::juce_wchar(0xe9)));
    EXPECT_EQ(offer.notes, juce::String::fromUTF8("R\xc3\xa9sum\xc3\xa9"));
}

TEST(UpdatePrompt, AcceptedDownloadAddresses)
{
    struct AddressCase
    {
        // A std::string rather than a char pointer, because one address contains a zero byte. Its
        // length of 29 counts 27 characters up to the "a", the zero and the "b"; without the
        // length the text would end at the zero and look acceptable.
        std::string address;
        bool accepted;
    };
    // The accepted rows show that the scheme matches in any letter case and that one character
    // after the slashes is enough. The refused ones cover an empty rest, other schemes, a missing
    // slash, leading space, control characters and bytes outside ASCII.
    const AddressCase cases[] = {
        { "HTTPS://a", true },
        { "http://a", true },
        { "hTtP://dl.korrab.invalid/Mottleweft-2027.01.001.dmg?os=mac&arch=arm64#top", true },
        { "https://dl.korrab.invalid/a%20b/~user/[x]@!$'()*+,;=-._", true },
        { "https://", false },
        { "http://", false },
        { "ftp://dl.korrab.invalid/a", false },
        { "file:///etc/passwd", false },
        { "https:/dl.korrab.invalid", false },
        { " https://dl.korrab.invalid", false },
        { "https://dl.korrab.invalid/a b", false },
        { "https://dl.korrab.invalid/a\tb", false },
        { "https://dl.korrab.invalid/a\nb", false },
        { "https://dl.korrab.invalid/a\x7f", false },
        { std::string("https://dl.korrab.invalid/a\0b", 29), false },
        // Not URL characters: quotes, back quotes and the rest must be percent-encoded.
        { "https://dl.korrab.invalid/\"", false },
        { "https://dl.korrab.invalid/`id`", false },
        { "https://dl.korrab.invalid/a\\b", false },
        { "https://dl.korrab.invalid/a|b", false },
        { "https://dl.korrab.invalid/<a>", false },
        { "https://dl.korrab.invalid/{a}", false },
        { "https://dl.korrab.invalid/a^b", false },
        { "https://dl.korrab.invalid/caf\xc3\xa9", false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.address);
        EXPECT_EQ(isAcceptedDownloadAddress(testCase.address), testCase.accepted);
    }
}
