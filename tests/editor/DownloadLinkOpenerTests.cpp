// Opening a download address: the desktop's opener, or the first browser launcher found after it,
// gets it as its one argument, and no shell ever sees it. A fake "xdg-open" on PATH records its
// arguments; no browser is started.

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "editor/DownloadLinkOpener.h"
#include "editor/UpdatePrompt.h"
#include "editor/support/FakeDesktopOpener.h"

namespace
{

class DownloadLinkOpenerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(opener.isReady()); }

    juce::Array<juce::File> calls() const { return opener.calls(); }
    juce::Array<juce::File> waitForCall() const { return opener.waitForCall(); }

    // An address made only of URL characters that, inside the double quotes of a shell command,
    // would create the marker file.
    std::string plantedAddress() const
    {
        return "https://x.invalid/$(touch$IFS'" + marker().getFullPathName().toStdString() + "')";
    }

    juce::File marker() const { return opener.workFolder().getChildFile("marker"); }

    // Makes PATH a folder of stand-ins for `launchers`, each of which hands its own name and then
    // its arguments to the fake opener, which records them.
    void launchersOnPath(const std::vector<std::string>& launchers)
    {
        const auto folder = opener.workFolder().getChildFile("launchers");
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        const auto fake = opener.workFolder().getChildFile("bin/xdg-open").getFullPathName();
        for (const auto& name : launchers)
        {
            const auto launcher = folder.getChildFile(name);
            // The fake needs the system's tools, which PATH no longer finds.
            ASSERT_TRUE(launcher.replaceWithText("#!/bin/sh\nPATH=/usr/bin:/bin exec '" + fake + "' '" + name
                                                     + "' \"$@\"\n",
                                                 false, false, "\n"));
            ASSERT_TRUE(launcher.setExecutePermission(true));
        }
        setenv("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    // The one recorded call, read and then removed; "none" or "several" otherwise.
    juce::String takeCall() const
    {
        const auto found = waitForCall();
        if (found.size() != 1)
            return found.isEmpty() ? "none" : "several";
        const auto call = found[0].loadFileAsString();
        found[0].deleteFile();
        return call;
    }

    mwtest::FakeDesktopOpener opener;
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

TEST_F(DownloadLinkOpenerTest, TheOpenerInheritsNothingTheHostHoldsOpen)
{
    // A file that the host holds open without close-on-exec, as hosts and other plug-ins do.
    const auto held = opener.workFolder().getSiblingFile("held-by-the-host");
    ASSERT_TRUE(held.replaceWithText("x"));
    const int descriptor = ::open(held.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE(descriptor, 0);

    const bool opened = openDownloadAddress("https://dl.korrab.invalid/a.dmg");
    const auto found = waitForCall();
    ::close(descriptor);
    ASSERT_TRUE(opened);
    ASSERT_EQ(found.size(), 1);

    // Its standard streams lead nowhere; anything else it holds is the fake opener's own.
    const auto descriptors = opener.descriptorsOf(found[0]);
    EXPECT_TRUE(descriptors.contains("/dev/null")) << descriptors.joinIntoString(", ");
    for (const auto& target : descriptors)
        EXPECT_TRUE(target == "/dev/null" || target.startsWith(opener.workFolder().getFullPathName() + "/"))
            << target;
}

TEST_F(DownloadLinkOpenerTest, NoOpenerOnThePathIsAFailure)
{
    setenv("PATH", opener.workFolder().getFullPathName().toRawUTF8(), 1);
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

    EXPECT_FALSE(offer.handleResult(1).has_value()) << "opened, nothing more to show";
    const auto found = waitForCall();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].loadFileAsString(), "1\nhttps://dl.korrab.invalid/mottleweft.dmg\n");
}

// Without the desktop's opener the system's choice of browser opens the address, and without that
// a common browser: from each place in the list, the first launcher on PATH gets it.
TEST_F(DownloadLinkOpenerTest, TheFirstLauncherFoundOnThePathOpensTheAddress)
{
    const std::string address = "https://dl.korrab.invalid/a.dmg";
    const auto& launchers = browserLaunchers();
    ASSERT_EQ(launchers.front(), "xdg-open");
    ASSERT_EQ(launchers[1], "sensible-browser");
    ASSERT_EQ(launchers[2], "x-www-browser");
    for (size_t first = 0; first < launchers.size(); ++first)
    {
        SCOPED_TRACE(launchers[first]);
        launchersOnPath({ launchers.begin() + (std::ptrdiff_t) first, launchers.end() });
        ASSERT_TRUE(openDownloadAddress(address));
        EXPECT_EQ(takeCall(), "2\n" + juce::String(launchers[first]) + "\n" + juce::String(address) + "\n");
    }
}

TEST_F(DownloadLinkOpenerTest, GivenLaunchersAreTriedInTheirOrder)
{
    launchersOnPath({ "second", "third" });
    ASSERT_TRUE(openDownloadAddress("https://dl.korrab.invalid/a.dmg", { "first", "second", "third" }));
    EXPECT_EQ(takeCall(), "2\nsecond\nhttps://dl.korrab.invalid/a.dmg\n");

    EXPECT_FALSE(openDownloadAddress("https://dl.korrab.invalid/a.dmg", { "first", "fourth" }));
    EXPECT_FALSE(openDownloadAddress("https://dl.korrab.invalid/a.dmg", {}));
    EXPECT_TRUE(calls().isEmpty());
}
