// Opening a download address: the desktop's opener gets it as its one argument, and no shell ever
// sees it. A fake "xdg-open" on PATH records its arguments; no browser is started.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "editor/DownloadLinkOpener.h"
#include "editor/UpdatePrompt.h"

namespace
{

class DownloadLinkOpenerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";

        folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("opener-test");
        folder.deleteRecursively();
        ASSERT_TRUE(folder.getChildFile("bin").createDirectory());

        // Each call leaves one file "call-<pid>" with the argument count and then each argument on
        // its own line, renamed into place once complete.
        const auto calls = folder.getFullPathName();
        const auto opener = folder.getChildFile("bin/xdg-open");
        ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\n"
                                           "{ printf '%s\\n' \"$#\"; "
                                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                                           + calls + "/call-$$.part'\n"
                                           "mv '" + calls + "/call-$$.part' '" + calls + "/call-$$'\n",
                                           false, false, "\n"));
        ASSERT_TRUE(opener.setExecutePermission(true));
        setenv("PATH", (folder.getChildFile("bin").getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        folder.deleteRecursively();
    }

    // The completed calls.
    juce::Array<juce::File> calls() const
    {
        auto found = folder.findChildFiles(juce::File::findFiles, false, "call-*");
        found.removeIf([](const juce::File& file) { return file.hasFileExtension("part"); });
        return found;
    }

    // The recorded calls once at least one is complete, waiting up to five seconds for the
    // detached opener to run.
    juce::Array<juce::File> waitForCall() const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto found = calls();
        while (found.isEmpty() && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            found = calls();
        }
        return found;
    }

    // An address made only of URL characters that, inside the double quotes of a shell command,
    // would create the marker file.
    std::string plantedAddress() const
    {
        return "https://x.invalid/$(touch$IFS'" + marker().getFullPathName().toStdString() + "')";
    }

    juce::File marker() const { return folder.getChildFile("marker"); }

    std::string savedPath;
    juce::File folder;
};

} // namespace

TEST_F(DownloadLinkOpenerTest, CommandSubstitutionReachesTheOpenerAsOneArgumentAndRunsNothing)
{
    const auto address = plantedAddress();
    ASSERT_TRUE(isAcceptedDownloadAddress(address));

    // The planted command works: the framework's launcher puts the address in a shell command
    // inside double quotes, and that creates the marker.
    juce::ChildProcess shell;
    ASSERT_TRUE(shell.start(juce::StringArray { "/bin/sh", "-c", "true \"" + juce::String(address) + "\"" }));
    ASSERT_TRUE(shell.waitForProcessToFinish(5000));
    ASSERT_TRUE(marker().existsAsFile());
    ASSERT_TRUE(marker().deleteFile());

    ASSERT_TRUE(openDownloadAddress(address));
    const auto found = waitForCall();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].loadFileAsString(), "1\n" + juce::String(address) + "\n");
    EXPECT_FALSE(marker().exists());
}

TEST_F(DownloadLinkOpenerTest, RejectedAddressesNeverReachTheOpener)
{
    const auto markerPath = marker().getFullPathName().toStdString();
    for (const std::string& address : { "https://x.invalid/`touch " + markerPath + "`",
                                       "https://x.invalid/\"; touch " + markerPath + "; \"",
                                       "https://x.invalid/a|touch$IFS" + markerPath, "file://" + markerPath,
                                       std::string("-https://x.invalid/") })
    {
        SCOPED_TRACE(address);
        EXPECT_FALSE(openDownloadAddress(address));
    }
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_FALSE(marker().exists());
}

TEST_F(DownloadLinkOpenerTest, NoOpenerOnThePathIsAFailure)
{
    setenv("PATH", folder.getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE(openDownloadAddress("https://dl.korrab.invalid/a.dmg"));
}

TEST_F(DownloadLinkOpenerTest, DownloadNowOpensTheOfferedAddressAndLaterDoesNot)
{
    korrabupdate::Snapshot snapshot;
    snapshot.state = 3;
    snapshot.version = "2027.01.001";
    snapshot.downloadUrl = "https://dl.korrab.invalid/mottleweft.dmg";
    const auto offer = UpdatePrompt::offer(snapshot);

    offer.handleResult(0);
    UpdatePrompt::checkFailed().handleResult(1);
    EXPECT_TRUE(calls().isEmpty());

    offer.handleResult(1);
    const auto found = waitForCall();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].loadFileAsString(), "1\nhttps://dl.korrab.invalid/mottleweft.dmg\n");
}
