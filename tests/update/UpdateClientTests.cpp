/*
 * Runs the update client against a fake server whose fetcher is passed to the constructor, so no
 * network is used. A check runs on a worker thread: recheck or checkOnce starts it, the worker
 * fetches and publishes, and the test polls snapshots until the state is no longer checking. Where
 * timing matters, the server holds its answer until released, which keeps a check in flight while
 * the test acts. The recorded addresses show how many requests really went out.
 */
#include <chrono>
#include <memory>
#include <ostream>
#include <stdexcept>

#include <pthread.h>

#include <gtest/gtest.h>

#include "FakeUpdateServer.h"
#include "update/client/PellmarkUpdateClient.h"

using quor::ui::update::CheckState;
using quor::ui::update::FetchResult;
using quor::ui::update::PellmarkUpdateClient;

namespace
{

// The dividing line for the test data: 2026.12.059 counts as older, 2027.01.001 as newer.
constexpr auto runningVersion = "2026.12.060";
constexpr auto baseUrl = "https://updates.korrab.invalid";

// Two newer releases with an older one between them, and the newest last, so that both the
// filtering and the sorting show in the result.
const std::string newerReleases = R"({"success":true,"data":[
    {"version":"2027.01.001","descriptionTitle":"January"},
    {"version":"2026.11.001"},
    {"version":"2028.02.002","descriptionTitle":"February"}]})";

// The tests declare the server before the client, so the client and its worker are gone before the
// server is destroyed. Keep that order in new tests.
std::unique_ptr<PellmarkUpdateClient> makeClient(const FakeUpdateServer& server,
                                                 std::string base = baseUrl,
                                                 std::string product = "mottleweft")
{
    return std::make_unique<PellmarkUpdateClient>(
        PellmarkUpdateClient::Config { std::move(base), std::move(product), runningVersion },
        server.fetcher());
}

// Returns the first snapshot whose state is not checking. The state is passed as an int because
// the helper also serves the service's tests, where states are plain ints.
quor::ui::update::CheckSnapshot settle(const PellmarkUpdateClient& client)
{
    return waitUntilSettled([&] { return client.snapshot(); }, static_cast<int>(CheckState::checking));
}

} // namespace

TEST(UpdateClient, StartsIdleAndFetchesNothingUntilAsked)
{
    FakeUpdateServer server;
    const auto client = makeClient(server);
    EXPECT_EQ(client->snapshot().state, CheckState::idle);
    EXPECT_TRUE(server.urls().empty());
}

TEST(UpdateClient, MissingBaseAddressOrProductFailsWithoutRequest)
{
    for (const auto& [base, product] : { std::pair { "", "mottleweft" }, std::pair { baseUrl, "" } })
    {
        SCOPED_TRACE(std::string("base '") + base + "', product '" + product + "'");
        // A request would be answered with 304 and end as up to date, so a failed state can only
        // come from the missing setting.
        FakeUpdateServer server(FakeUpdateServer::answer(304));
        const auto client = makeClient(server, base, product);
        client->recheck();
        EXPECT_EQ(settle(*client).state, CheckState::failed);
        EXPECT_TRUE(server.urls().empty());
    }
}

TEST(UpdateClient, RequestAddressJoinsBaseWithoutDoubledSlash)
{
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    // Three slashes at the end of the base and the one before "api" must come out as a single
    // slash.
    const auto client = makeClient(server, std::string(baseUrl) + "///");
    client->recheck();
    settle(*client);
    ASSERT_EQ(server.urls().size(), 1u);
    EXPECT_EQ(server.urls().front(), "https://updates.korrab.invalid/api/versions/mottleweft/2026.12.060");
}

struct AnswerCase
{
    const char* name;
    FetchResult answer;
    CheckState expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const AnswerCase& answerCase, std::ostream* os)
{
    *os << answerCase.name;
}

class UpdateClientAnswer : public ::testing::TestWithParam<AnswerCase>
{
};

// Runs once for each answer below. The single request shows that neither a failure nor a redirect
// leads to a second try.
TEST_P(UpdateClientAnswer, MapsToStateWithExactlyOneRequest)
{
    FakeUpdateServer server(GetParam().answer);
    const auto client = makeClient(server);
    client->recheck();
    const auto snapshot = settle(*client);
    EXPECT_EQ(snapshot.state, GetParam().expected);
    EXPECT_EQ(server.urls().size(), 1u);
    // The list for an available update has its own test; in the other states it must be empty.
    if (snapshot.state != CheckState::updateAvailable)
        EXPECT_TRUE(snapshot.versions.empty());
}

// The status is judged first: 201 and 302 carry the same newer releases as the 200 case and still
// fail. With 200, a body that cannot be used counts as up to date, not as failed, whether it is
// cut off, empty or has "success" as text. The names become part of the test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateClientAnswer,
    ::testing::Values(
        AnswerCase { "notModified", FakeUpdateServer::answer(304), CheckState::upToDate },
        AnswerCase { "newerReleases", FakeUpdateServer::answer(200, newerReleases),
                     CheckState::updateAvailable },
        AnswerCase { "onlyOlderRelease",
                     FakeUpdateServer::answer(200, R"({"success":true,"data":{"version":"2026.12.059"}})"),
                     CheckState::upToDate },
        AnswerCase { "successAsText",
                     FakeUpdateServer::answer(200, R"({"success":"true","data":{"version":"2027.01.001"}})"),
                     CheckState::upToDate },
        AnswerCase { "cutOffJson", FakeUpdateServer::answer(200, R"({"success":true,"data":[{"vers)"),
                     CheckState::upToDate },
        AnswerCase { "emptyList", FakeUpdateServer::answer(200, R"({"success":true,"data":[]})"),
                     CheckState::upToDate },
        AnswerCase { "created", FakeUpdateServer::answer(201, newerReleases), CheckState::failed },
        AnswerCase { "movedPermanently", FakeUpdateServer::answer(301), CheckState::failed },
        AnswerCase { "redirect", FakeUpdateServer::answer(302, newerReleases), CheckState::failed },
        AnswerCase { "notFound", FakeUpdateServer::answer(404), CheckState::failed },
        AnswerCase { "serverError", FakeUpdateServer::answer(500), CheckState::failed },
        AnswerCase { "transportFailure", FetchResult {}, CheckState::failed }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateClient, NewerReleasesArePublishedNewestFirst)
{
    FakeUpdateServer server(FakeUpdateServer::answer(200, newerReleases));
    const auto client = makeClient(server);
    client->recheck();
    const auto snapshot = settle(*client);
    ASSERT_EQ(snapshot.state, CheckState::updateAvailable);
    ASSERT_EQ(snapshot.versions.size(), 2u);
    EXPECT_EQ(snapshot.versions[0].version, "2028.02.002");
    EXPECT_EQ(snapshot.versions[0].descriptionTitle, "February");
    EXPECT_EQ(snapshot.versions[1].version, "2027.01.001");
}

// The first check has finished before the second call, so the call is ignored because one was
// already made, not because one is running.
TEST(UpdateClient, CheckOnceStartsOnlyOneCheckInTheClientsLife)
{
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    const auto client = makeClient(server);
    client->checkOnce();
    settle(*client);
    client->checkOnce();
    settle(*client);
    EXPECT_EQ(server.urls().size(), 1u);
}

TEST(UpdateClient, RecheckWhileCheckingStartsNothing)
{
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    server.hold();
    const auto client = makeClient(server);
    client->recheck();
    // Ensures that the first check is inside its fetch before the next two calls, which must both
    // be dropped.
    ASSERT_TRUE(server.waitForRequests(1));
    client->recheck();
    client->checkOnce();
    server.release();
    EXPECT_EQ(settle(*client).state, CheckState::upToDate);
    EXPECT_EQ(server.urls().size(), 1u);
}

TEST(UpdateClient, RecheckAfterFinishedCheckShowsCheckingWithEmptyListFirst)
{
    FakeUpdateServer server(FakeUpdateServer::answer(200, newerReleases));
    const auto client = makeClient(server);
    client->recheck();
    ASSERT_EQ(settle(*client).state, CheckState::updateAvailable);

    // Holding before the recheck keeps the new check from finishing before its empty list can be
    // read.
    server.hold();
    ASSERT_TRUE(recheckUntilChecking([&] { client->recheck(); }, [&] { return client->snapshot(); },
                                     static_cast<int>(CheckState::checking)));
    EXPECT_TRUE(client->snapshot().versions.empty());

    server.release();
    EXPECT_EQ(settle(*client).state, CheckState::updateAvailable);
    // One request for each finished check: however often the helper called recheck, only one new
    // check started.
    EXPECT_EQ(server.urls().size(), 2u);
}

// The server is never released, so the fetch can end only through the cancel that the destructor
// sends.
TEST(UpdateClient, DestroyingDuringHangingCheckCancelsAndWaitsForWorker)
{
    FakeUpdateServer server(FakeUpdateServer::answer(200, newerReleases));
    server.hold();
    auto client = makeClient(server);
    client->recheck();
    ASSERT_TRUE(server.waitForRequests(1));

    const auto start = std::chrono::steady_clock::now();
    client.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_LT(elapsed, std::chrono::milliseconds(300));
    // The destructor returned only after the worker's fetch had seen the cancel and ended.
    EXPECT_TRUE(server.sawCancel());
}

// An exception that leaves a thread's function ends the process, so the client has to catch it on
// the worker and publish a failed state.
TEST(UpdateClient, FetchThatThrowsGivesFailed)
{
    const auto client = std::make_unique<PellmarkUpdateClient>(
        PellmarkUpdateClient::Config { baseUrl, "mottleweft", runningVersion },
        [](const std::string&, const quor::ui::update::CancelPredicate&) -> FetchResult
        { throw std::runtime_error("network stack gave up"); });
    client->recheck();
    EXPECT_EQ(settle(*client).state, CheckState::failed);
}

// Makes every new thread ask for a stack larger than any address space, so that none can start.
class UnstartableThreads
{
public:
    // Changes the default attributes of the whole process, which apply to threads created without
    // their own. Keep the object's scope short, since unrelated threads cannot start either while
    // it lives.
    UnstartableThreads()
    {
        // Taken before the change, so that the destructor can put the former defaults back.
        pthread_getattr_default_np(&saved);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t { 1 } << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }

    ~UnstartableThreads()
    {
        pthread_setattr_default_np(&saved);
        pthread_attr_destroy(&saved);
    }

    // A copy would restore and destroy the same saved attributes a second time.
    UnstartableThreads(const UnstartableThreads&) = delete;
    UnstartableThreads& operator=(const UnstartableThreads&) = delete;

private:
    pthread_attr_t saved {};
};

TEST(UpdateClient, WorkerThatCannotStartGivesFailedAndALaterCheckRuns)
{
    FakeUpdateServer server(FakeUpdateServer::answer(304));
    const auto client = makeClient(server);
    {
        const UnstartableThreads noThreads;
        client->recheck();
        // Read without settling: the failed start must already be visible when recheck returns.
        EXPECT_EQ(client->snapshot().state, CheckState::failed);
    }
    EXPECT_TRUE(server.urls().empty());

    // The failed start left no check running, so the next one starts at once.
    client->recheck();
    EXPECT_EQ(settle(*client).state, CheckState::upToDate);
}
