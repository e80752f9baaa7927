#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "update/net/HttpClient.h"
#include "update/support/TestHttpsServer.h"

// One local HTTPS test server per test program, started by the first test that needs it.
class LocalServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (server == nullptr)
            server = std::make_unique<TestHttpsServer>();
    }

    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override { ASSERT_TRUE(server->started()) << server->failure(); }

    // Verification on, against the test CA, with limits that no passing case comes near.
    static quor::net::TlsConfig trustingTestCa()
    {
        quor::net::TlsConfig tls;
        tls.caCertPath = server->caPath();
        tls.connectTimeoutSeconds = 5;
        tls.timeoutSeconds = 10;
        return tls;
    }

    static quor::net::Request get(const std::string& url)
    {
        quor::net::Request request;
        request.method = "GET";
        request.url = url;
        return request;
    }

    static std::string localUrl(const std::string& listener, const std::string& path = "/")
    {
        return "https://127.0.0.1:" + std::to_string(server->port(listener)) + path;
    }

    static inline std::unique_ptr<TestHttpsServer> server;
};

// Lets this process open at least `count` files while it lives, when the hard limit allows.
class ScopedOpenFileLimit
{
public:
    explicit ScopedOpenFileLimit(rlim_t count)
    {
        if (getrlimit(RLIMIT_NOFILE, &previous) != 0)
            return;
        if (previous.rlim_max != RLIM_INFINITY && previous.rlim_max < count)
            return;
        const rlimit wanted{ std::max(previous.rlim_cur, count), previous.rlim_max };
        raised = setrlimit(RLIMIT_NOFILE, &wanted) == 0;
    }

    ~ScopedOpenFileLimit()
    {
        if (raised)
            setrlimit(RLIMIT_NOFILE, &previous);
    }

    ScopedOpenFileLimit(const ScopedOpenFileLimit&) = delete;
    ScopedOpenFileLimit& operator=(const ScopedOpenFileLimit&) = delete;

    bool allows() const { return raised; }

private:
    rlimit previous{};
    bool raised = false;
};

// Seconds since `start`, on the clock the client's deadlines use.
inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A failed result carries nothing but its message.
inline void expectFailure(const quor::net::Response& response, const std::string& error)
{
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(response.error, error);
}
