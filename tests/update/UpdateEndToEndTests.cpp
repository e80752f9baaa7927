// The update client and service over the real HTTPS client, against the local test server.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FakeUpdateServer.h"
#include "update/NetTestSupport.h"
#include "update/client/NetFetcher.h"
#include "update/client/PellmarkUpdateClient.h"
#include "update/service/UpdateService.h"

using quor::ui::update::CheckState;
using quor::ui::update::makeNetFetcher;
using quor::ui::update::PellmarkUpdateClient;

namespace
{

constexpr auto runningVersion = "2026.12.060";
constexpr int checking = 1;

// The server's version list: older, equal and malformed versions around two newer ones.
const std::string releasesJson = R"({"success":true,"data":[
    {"version":"2026.11.005","descriptionTitle":"November"},
    {"version":"2027.03.002","descriptionTitle":"March"},
    {"version":"2026.12.060","descriptionTitle":"This one"},
    {"version":"2027.1.1","descriptionTitle":"Malformed"},
    {"version":"2028.01.001","descriptionTitle":"January","descriptionBody":"Jan notes",
     "macDownloadUrl":"https://dl.korrab.invalid/jan.dmg",
     "windowsDownloadUrl":"https://dl.korrab.invalid/jan.exe"}]})";

std::string versionPath(const std::string& product, const std::string& version)
{
    return "/api/versions/" + product + "/" + version;
}

// The update client's request paths, each answered its own way. "mottleweft" is the product name
// the service asks for; the running version then picks the answer.
const auto releasesPath = versionPath("releases", runningVersion);
const auto currentPath = versionPath("current", runningVersion);
const auto unknownPath = versionPath("unknown", runningVersion);
const auto movedPath = versionPath("moved", runningVersion);
const auto hangingServicePath = versionPath("mottleweft", runningVersion);
constexpr auto serviceReleasesVersion = "2026.12.001";
constexpr auto serviceCurrentVersion = "2026.12.002";

std::string writeReply(const std::filesystem::path& folder, const std::string& name,
                       const std::string& reply)
{
    const auto file = folder / name;
    std::ofstream(file, std::ios::binary) << reply;
    return file.string();
}

std::string okWithJson(const std::string& json)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
           + std::to_string(json.size()) + "\r\n\r\n" + json;
}

// The test server answering the paths above; its reply files live in the test process's HOME.
std::vector<std::string> serverArguments()
{
    const auto folder = std::filesystem::path(std::getenv("HOME")) / "update-replies";
    std::filesystem::create_directories(folder);
    const auto releases = writeReply(folder, "releases", okWithJson(releasesJson));
    // A client that followed this would ask a second time and find newer releases.
    const auto moved = writeReply(folder, "moved",
                                  "HTTP/1.1 302 Found\r\nLocation: " + releasesPath
                                      + "\r\nContent-Length: 0\r\n\r\n");
    return {
        "--reply", releasesPath, releases,
        "--reply", movedPath, moved,
        "--reply", versionPath("mottleweft", serviceReleasesVersion), releases,
        "--route", versionPath("mottleweft", serviceCurrentVersion), "/not-modified",
        "--route", currentPath, "/not-modified",
        "--route", unknownPath, "/missing",
        "--route", hangingServicePath, "/hang",
    };
}

class UpdateEndToEnd : public LocalServerTest
{
protected:
    static void SetUpTestSuite()
    {
        if (server == nullptr)
            server = std::make_unique<TestHttpsServer>(serverArguments());
    }

    static std::string baseUrl() { return server->url("good", ""); }

    // The product's GET with verification on, trusting the test CA.
    static quor::ui::update::Fetcher testFetcher() { return makeNetFetcher(trustingTestCa()); }

    // The requests the server read since `before` paths had been logged.
    static std::vector<std::string> requestsSince(std::size_t before)
    {
        const auto paths = server->requestedPaths();
        return { paths.begin() + static_cast<std::ptrdiff_t>(std::min(before, paths.size())), paths.end() };
    }

    // Waits up to five seconds until the server has read a request for path.
    static bool waitForRequest(const std::string& path)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;)
        {
            const auto paths = server->requestedPaths();
            if (std::find(paths.begin(), paths.end(), path) != paths.end())
                return true;
            if (std::chrono::steady_clock::now() >= giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

struct AnswerCase
{
    const char* product;
    CheckState expected;
    std::vector<std::string> versions;
};

void PrintTo(const AnswerCase& answerCase, std::ostream* os)
{
    *os << answerCase.product;
}

class UpdateEndToEndAnswer : public UpdateEndToEnd, public ::testing::WithParamInterface<AnswerCase>
{
};

} // namespace

TEST_P(UpdateEndToEndAnswer, OneRequestGivesTheState)
{
    const auto before = server->requestedPaths().size();
    PellmarkUpdateClient client({ baseUrl(), GetParam().product, runningVersion }, testFetcher());
    client.recheck();
    const auto snapshot = waitUntilSettled([&] { return client.snapshot(); }, checking);

    EXPECT_EQ(snapshot.state, GetParam().expected);
    std::vector<std::string> versions;
    for (const auto& release : snapshot.versions)
        versions.push_back(release.version);
    EXPECT_EQ(versions, GetParam().versions);
    // Exactly one request, and a redirect is not followed.
    EXPECT_EQ(requestsSince(before),
              std::vector<std::string> { versionPath(GetParam().product, runningVersion) });
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateEndToEndAnswer,
    ::testing::Values(
        AnswerCase { "releases", CheckState::updateAvailable, { "2028.01.001", "2027.03.002" } },
        AnswerCase { "current", CheckState::upToDate, {} },
        AnswerCase { "unknown", CheckState::failed, {} },
        AnswerCase { "moved", CheckState::failed, {} }),
    [](const auto& info) { return std::string(info.param.product); });

TEST_F(UpdateEndToEnd, ProductFetcherTrustsOnlyTheSystemsAuthorities)
{
    // The test CA is in no system bundle, so verification must refuse the server before any request.
    const auto before = server->requestedPaths().size();
    const auto result = makeNetFetcher()(baseUrl() + releasesPath, [] { return false; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(requestsSince(before).empty());
}

TEST_F(UpdateEndToEnd, DestroyingTheServiceDuringAHangingCheckReturnsPromptly)
{
    auto service = std::make_unique<korrabupdate::Service>(baseUrl(), testFetcher());
    service->recheck(runningVersion);
    ASSERT_TRUE(waitForRequest(hangingServicePath));
    EXPECT_EQ(service->snapshot().state, checking);

    // The worker waits for the answer in slices of 250 ms and sees the cancel after the current one;
    // the bound leaves room for a loaded machine, as the transport's own cancel tests do.
    const auto start = std::chrono::steady_clock::now();
    service.reset();
    EXPECT_LT(secondsSince(start), 0.35);
}

TEST_F(UpdateEndToEnd, TwoServicesCheckingAtOnce)
{
    // Two plug-in instances on one message thread: both workers fetch, decode and publish at once.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto before = server->requestedPaths().size();
        korrabupdate::Service offering(baseUrl(), testFetcher());
        korrabupdate::Service current(baseUrl(), testFetcher());
        offering.recheck(serviceReleasesVersion);
        current.recheck(serviceCurrentVersion);

        const auto offered = waitUntilSettled([&] { return offering.snapshot(); }, checking);
        EXPECT_EQ(offered.state, 3);
        EXPECT_EQ(offered.version, "2028.01.001");
        EXPECT_EQ(offered.title, "January");
        EXPECT_EQ(offered.body, "Jan notes");
        EXPECT_EQ(offered.downloadUrl, "https://dl.korrab.invalid/jan.dmg");
        EXPECT_EQ(offered.otherUrl, "https://dl.korrab.invalid/jan.exe");
        EXPECT_EQ(waitUntilSettled([&] { return current.snapshot(); }, checking).state, 2);
        EXPECT_EQ(requestsSince(before).size(), 2u);
    }
}
