/*
 * Tests the service that wraps the update client and reports through a snapshot of plain values.
 * The states seen here are 0 before a check, 1 while checking, 2 for up to date, 3 for an
 * available update and 4 for failed. Each recheck names the running version, and that version
 * decides whether a running check is kept or replaced. As the work happens on a worker thread,
 * tests settle before reading a result and hold the fake server when a check must stay in flight.
 */
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FakeUpdateServer.h"
#include "update/service/UpdateService.h"

namespace
{

constexpr auto runningVersion = "2026.12.060";
constexpr auto baseUrl = "https://updates.korrab.invalid";
constexpr int checking = 1;

// The newest release is in the middle, so taking the first or the last entry would fail. It is
// also the only one with a Linux link, and June has no notes or links at all.
const std::string threeReleases = R"({"success":true,"data":[
    {"version":"2027.01.001","descriptionTitle":"January","descriptionBody":"Jan notes",
     "macDownloadUrl":"https://dl.korrab.invalid/jan.dmg",
     "windowsDownloadUrl":"https://dl.korrab.invalid/jan.exe"},
    {"version":"2028.02.002","descriptionTitle":"February","descriptionBody":"Feb notes",
     "macDownloadUrl":"https://dl.korrab.invalid/feb.dmg",
     "windowsDownloadUrl":"https://dl.korrab.invalid/feb.exe",
     "linuxTarballDownloadUrl":"https://dl.korrab.invalid/feb.tar.gz"},
    {"version":"2027.06.003","descriptionTitle":"June"}]})";

// The snapshot's five texts, to compare in one go.
std::vector<std::string> textsOf(const korrabupdate::Snapshot& snapshot)
{
    // The state is left out, so tests compare it separately. The order here is the one the
    // expected lists must follow.
    return { snapshot.version, snapshot.title, snapshot.body, snapshot.downloadUrl, snapshot.otherUrl };
}

// Five empty strings, one for each text above; the count must change together with textsOf.
const std::vector<std::string> noTexts(5);

korrabupdate::Snapshot settle(const korrabupdate::Service& service)
{
    return waitUntilSettled([&] { return service.snapshot(); }, checking);
}

} // namespace

TEST(UpdateService, SnapshotBeforeAnyCheckIsIdleAndEmpty)
{
    // The server has no answer set, as reading a snapshot alone must not lead to a request.
    FakeUpdateServer server;
    const korrabupdate::Service service(baseUrl, server.fetcher());
    const auto snapshot = service.snapshot();
    EXPECT_EQ(snapshot.state, 0);
    EXPECT_EQ(textsOf(snapshot), noTexts);
}

TEST(UpdateService, EmptyBaseAddressFailsWithoutRequest)
{
    // With a 304 ready, a request would end in state 2, so state 4 shows that the empty address
    // was refused beforehand.
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    korrabupdate::Service service("", server.fetcher());
    service.recheck(runningVersion);
    EXPECT_EQ(settle(service).state, 4);
    EXPECT_TRUE(server.urls().empty());
}

TEST(UpdateService, UpdateAvailableReportsTheNewestRelease)
{
    FakeUpdateServer server(FakeUpdateServer::answer(200, threeReleases));
    korrabupdate::Service service(baseUrl, server.fetcher());
    service.recheck(runningVersion);
    const auto snapshot = settle(service);
    EXPECT_EQ(snapshot.state, 3);
    // The macOS link arrives as downloadUrl and the Windows link as otherUrl; the Linux link
    // appears in neither. The extra parentheses keep the macro from splitting the braced list at
    // its commas.
    EXPECT_EQ(textsOf(snapshot), (std::vector<std::string> { "2028.02.002", "February", "Feb notes",
                                                             "https://dl.korrab.invalid/feb.dmg",
                                                             "https://dl.korrab.invalid/feb.exe" }));
}

TEST(UpdateService, OtherStatesCarryNoReleaseText)
{
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    korrabupdate::Service service(baseUrl, server.fetcher());
    service.recheck(runningVersion);
    const auto snapshot = settle(service);
    EXPECT_EQ(snapshot.state, 2);
    EXPECT_EQ(textsOf(snapshot), noTexts);
}

// The second recheck comes while the first is held in its fetch and must join it rather than start
// another or cancel it.
TEST(UpdateService, SameVersionWhileCheckingStartsOneCheck)
{
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    server.hold();
    korrabupdate::Service service(baseUrl, server.fetcher());
    service.recheck(runningVersion);
    ASSERT_TRUE(server.waitForRequests(1));
    service.recheck(runningVersion);
    server.release();
    EXPECT_EQ(settle(service).state, 2);
    EXPECT_EQ(server.urls().size(), 1u);

    // Once finished, the same version checks again.
    server.hold();
    // A new check with the same version must be possible once the first is done, which brings the
    // total to two requests.
    ASSERT_TRUE(recheckUntilChecking([&] { service.recheck(runningVersion); },
                                     [&] { return service.snapshot(); }, checking));
    server.release();
    EXPECT_EQ(settle(service).state, 2);
    EXPECT_EQ(server.urls().size(), 2u);
}

// A check for another version would give an answer to the wrong question, so the service drops it.
// The cancel is tested right after recheck returns, without waiting, which shows that recheck
// itself waits for the old worker.
TEST(UpdateService, DifferentVersionCancelsTheRunningCheckAndStartsAnew)
{
    FakeUpdateServer server(FakeUpdateServer::answer(200, threeReleases));
    server.hold();
    korrabupdate::Service service(baseUrl, server.fetcher());
    service.recheck(runningVersion);
    ASSERT_TRUE(server.waitForRequests(1));

    service.recheck("2027.06.003");
    // The old check was cancelled and waited for; the new client is checking at once.
    EXPECT_TRUE(server.sawCancel());
    // The server is still on hold, so the new check cannot have finished yet.
    EXPECT_EQ(service.snapshot().state, checking);

    server.release();
    const auto snapshot = settle(service);
    EXPECT_EQ(snapshot.state, 3);
    // The new running version equals the June release, and February 2028 is still newer.
    EXPECT_EQ(snapshot.version, "2028.02.002");
    const auto urls = server.urls();
    // Stops the test before urls[1] is read if the second request is missing.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[1], "https://updates.korrab.invalid/api/versions/mottleweft/2027.06.003");
}

// The answer is held to the end, so a destructor that waited for it without cancelling would hang.
// The bound of 300 ms also catches a cancel that is noticed late.
TEST(UpdateService, DestroyingDuringHangingCheckReturnsPromptly)
{
    FakeUpdateServer server(FakeUpdateServer::answer(200, threeReleases));
    server.hold();
    auto service = std::make_unique<korrabupdate::Service>(baseUrl, server.fetcher());
    service->recheck(runningVersion);
    ASSERT_TRUE(server.waitForRequests(1));

    const auto start = std::chrono::steady_clock::now();
    service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(server.sawCancel());
}

TEST(UpdateService, TwoServicesCheckingAtOnce)
{
    // Each owner thread drives its own service, as two plug-in instances' message threads would,
    // while both workers publish.
    const auto drive = [](const std::string& answer, int expectedState, const char* expectedVersion)
    {
        // Server and service belong to one thread each, so the two threads can disturb each other
        // only through state shared inside the code under test.
        FakeUpdateServer server(FakeUpdateServer::answer(200, answer));
        korrabupdate::Service service(baseUrl, server.fetcher());
        for (int round = 0; round < 20; ++round)
        {
            // Held anew in each round, so that the checking state is sure to be seen before the
            // answer arrives.
            server.hold();
            EXPECT_TRUE(recheckUntilChecking([&] { service.recheck(runningVersion); },
                                             [&] { return service.snapshot(); }, checking));
            server.release();
            const auto snapshot = settle(service);
            EXPECT_EQ(snapshot.state, expectedState);
            EXPECT_EQ(snapshot.version, expectedVersion);
        }
        // Twenty rounds with one request each; a higher count would mean that a repeated recheck
        // started a second check.
        EXPECT_EQ(server.urls().size(), 20u);
    };

    std::thread first(drive, threeReleases, 3, "2028.02.002");
    // An empty list gives state 2 with no version, unlike the other thread's result, so a mix-up
    // between the services would show.
    std::thread second(drive, R"({"success":true,"data":[]})", 2, "");
    // Both threads must be joined before the test returns, as destroying a joinable std::thread
    // ends the process.
    first.join();
    second.join();
}
