#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "update/NetTestSupport.h"

namespace
{

using Clock = std::chrono::steady_clock;

class HttpClientCancel : public LocalServerTest
{
};

// The cancel flag turns true while the call waits in each of its phases; the call must notice
// within one wait slice (250 ms) and some slack.
TEST_F(HttpClientCancel, ReturnsSoonAfterThePredicateTurnsTrue)
{
    struct Case
    {
        const char* phase;
        std::string url;
    };
    const std::vector<Case> cases{
        { "connect", localUrl("unconnectable", "/ok") },
        { "handshake", server->url("silent", "/") },
        { "read, nothing arriving", server->url("good", "/hang") },
        { "read, bytes dripping", server->url("good", "/drip") },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.phase);
        std::atomic<bool> cancel{ false };
        quor::net::TlsConfig tls = trustingTestCa();
        tls.connectTimeoutSeconds = 10;
        tls.cancelled = [&cancel] { return cancel.load(); };

        Clock::time_point cancelledAt;
        std::thread canceller(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                cancelledAt = Clock::now();
                cancel.store(true);
            });
        const auto response = quor::net::perform(get(testCase.url), tls);
        const auto returnedAt = Clock::now();
        canceller.join();

        expectFailure(response, "aborted");
        EXPECT_LT(std::chrono::duration<double>(returnedAt - cancelledAt).count(), 0.35);
    }
}

} // namespace
