#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "update/net/HttpClientInternal.h"
#include "update/NetTestSupport.h"

using quor::net::perform;
using quor::net::Request;
using quor::net::Response;
using quor::net::TlsConfig;

namespace
{

const std::string verificationFailure = "TLS certificate verification failed for localhost (a proxy or "
                                        "security product may be intercepting HTTPS)";

class HttpClient : public LocalServerTest
{
};

struct AnswerCase
{
    const char* path;
    int status;
    std::string body;
};

TEST_F(HttpClient, ReturnsEveryCompleteAnswerWhateverItsStatus)
{
    const std::vector<AnswerCase> cases{
        { "/ok", 200, "hello from the test server" },
        { "/not-modified", 304, "" },
        { "/missing", 404, "not found" },
        { "/chunked", 200, "hello, chunks" },
        { "/eof", 200, "eof" },     // plain TCP close, no close-notify
        { "/reset", 200, "reset" }, // connection reset after the answer
    };

    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.path);
        const auto response = perform(get(server->url("good", expected.path)), trustingTestCa());
        EXPECT_TRUE(response.ok);
        EXPECT_EQ(response.error, "");
        EXPECT_EQ(response.status, expected.status);
        EXPECT_EQ(response.body, expected.body);
    }
}

TEST_F(HttpClient, AcceptsEightMebibytesAndNotOneByteMore)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";

    const auto largest = perform(get(server->url("good", "/size/8388608")), trustingTestCa());
    EXPECT_TRUE(largest.ok) << largest.error;
    EXPECT_EQ(largest.body.size(), 8388608 - head.size());

    expectFailure(perform(get(server->url("good", "/size/8388609")), trustingTestCa()),
                  "response exceeded size limit");
}

struct RequestCase
{
    const char* name;
    std::string method;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string sent; // after the request line and the Host line
};

TEST_F(HttpClient, SendsTheRequestTextByteForByte)
{
    const std::vector<RequestCase> cases{
        { "GET sends no body and no length",
          "GET",
          { { "X-Test", "one" }, { "Accept", "*/*" } },
          "ignored",
          "X-Test: one\r\nAccept: */*\r\nConnection: close\r\n\r\n" },
        { "POST gets an automatic length",
          "POST",
          {},
          "abc",
          "Content-Length: 3\r\nConnection: close\r\n\r\nabc" },
        { "POST with an empty body", "POST", {}, "", "Content-Length: 0\r\nConnection: close\r\n\r\n" },
        { "POST keeps the caller's length header",
          "POST",
          { { "content-LENGTH", "3" } },
          "abc",
          "content-LENGTH: 3\r\nConnection: close\r\n\r\nabc" },
        { "only the exact method POST sends a body", "post", {}, "abc", "Connection: close\r\n\r\n" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        Request request{ testCase.method, server->url("good", "/echo"), testCase.headers, testCase.body };
        const auto response = perform(request, trustingTestCa());
        ASSERT_TRUE(response.ok) << response.error;
        // The port never goes into the Host line.
        EXPECT_EQ(response.body, testCase.method + " /echo HTTP/1.1\r\nHost: localhost\r\n" + testCase.sent);
    }
}

TEST_F(HttpClient, SpeaksTlsWhateverTheScheme)
{
    const auto response =
        perform(get("http://localhost:" + std::to_string(server->port("good")) + "/ok"), trustingTestCa());
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 200);
}

TEST_F(HttpClient, RefusesCertificatesThatDoNotProveTheHost)
{
    for (const char* listener : { "wrongName", "selfSigned" })
    {
        SCOPED_TRACE(listener);
        expectFailure(perform(get(server->url(listener, "/ok")), trustingTestCa()), verificationFailure);
    }
}

TEST_F(HttpClient, WithoutVerificationReadsNoCaFileAndAcceptsAnyCertificate)
{
    TlsConfig tls = trustingTestCa();
    tls.verifyPeer = false;
    tls.caCertPath = "/nonexistent/ca.pem";
    for (const char* listener : { "good", "wrongName", "selfSigned" })
    {
        SCOPED_TRACE(listener);
        const auto response = perform(get(server->url(listener, "/ok")), tls);
        EXPECT_TRUE(response.ok) << response.error;
        EXPECT_EQ(response.body, "hello from the test server");
    }
}

TEST_F(HttpClient, RefusesProtocolsOlderThanTls12)
{
    const auto response = perform(get(server->url("tls10", "/ok")), trustingTestCa());
    expectFailure(response, "TLS handshake failed (-0x6e80)"); // MBEDTLS_ERR_SSL_BAD_HS_PROTOCOL_VERSION
}

// A CA file beside the test's temporary home.
std::string writeFile(const std::string& name, const std::string& content)
{
    const auto path = std::filesystem::path(std::getenv("HOME")) / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

TEST_F(HttpClient, CaProblemsEndTheCallBeforeAnyConnection)
{
    const auto missing = (std::filesystem::path(std::getenv("HOME")) / "missing.pem").string();
    const auto garbage = writeFile("garbage.pem", "not a certificate\n");
    const auto partly =
        writeFile("partly.pem", readFile(server->caPath())
                                    + "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n"
                                      "-----END CERTIFICATE-----\n");
    struct Case
    {
        const char* name;
        std::string caCertPath;
        std::vector<std::string> candidates;
        bool cancelled;
        std::string error;
        int predicateCalls;
    };
    const std::vector<Case> cases{
        { "missing CA file", missing, {}, false, "cannot open CA bundle: " + missing, 0 },
        { "unreadable CA file", garbage, {}, false, "failed to parse CA bundle: " + garbage, 0 },
        { "CA file read only in part", partly, {}, false, "failed to parse CA bundle: " + partly, 0 },
        { "found candidate unreadable",
          "",
          { missing, garbage },
          false,
          "failed to parse CA bundle: " + garbage,
          0 },
        { "no candidate exists",
          "",
          { missing },
          false,
          "TLS verification on but no CA bundle found (set TlsConfig::caCertPath)",
          0 },
        { "CA file is loaded before the cancel check",
          missing,
          {},
          true,
          "cannot open CA bundle: " + missing,
          0 },
        { "cancelled before the name lookup", server->caPath(), {}, true, "aborted", 1 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        TlsConfig tls = trustingTestCa();
        tls.caCertPath = testCase.caCertPath;
        int calls = 0;
        tls.cancelled = [&]
        {
            ++calls;
            return testCase.cancelled;
        };
        // Any connection attempt would end in "connection refused".
        const auto response =
            quor::net::internal::performWithCaCandidates(get(localUrl("refused")), tls, testCase.candidates);
        expectFailure(response, testCase.error);
        EXPECT_EQ(calls, testCase.predicateCalls);
    }
}

TEST_F(HttpClient, ReportsConnectFailuresWithAddressAndLimit)
{
    const auto refused = "127.0.0.1:" + std::to_string(server->port("refused"));
    const auto unconnectable = "127.0.0.1:" + std::to_string(server->port("unconnectable"));
    const std::string dropping = " (no route, or a firewall/proxy is dropping the connection)";
    struct Case
    {
        std::string hostAndPort;
        int connectTimeoutSeconds;
        std::string error;
        double shortestSeconds, longestSeconds;
    };
    const std::vector<Case> cases{
        { refused, 5, "connection refused: " + refused, 0.0, 0.5 },
        { unconnectable, 1, "connect timed out after 1s: " + unconnectable + dropping, 1.0, 1.5 },
        { unconnectable, 0, "connect timed out after 0s: " + unconnectable + dropping, 0.0, 0.2 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.error);
        TlsConfig tls = trustingTestCa();
        tls.connectTimeoutSeconds = testCase.connectTimeoutSeconds;
        const auto start = std::chrono::steady_clock::now();
        expectFailure(perform(get("https://" + testCase.hostAndPort + "/ok"), tls), testCase.error);
        const double elapsed = secondsSince(start);
        EXPECT_GE(elapsed, testCase.shortestSeconds);
        EXPECT_LT(elapsed, testCase.longestSeconds);
    }
}

TEST_F(HttpClient, StallingServersEndAtTheTransferLimit)
{
    struct Case
    {
        const char* listener;
        const char* path;
        const char* error;
    };
    const std::vector<Case> cases{
        { "silent", "/", "TLS handshake timed out" },
        { "good", "/hang", "response timed out" },
        { "good", "/drip", "response timed out" }, // a byte every 100 ms must not extend the limit
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.path);
        TlsConfig tls = trustingTestCa();
        tls.timeoutSeconds = 1;
        const auto start = std::chrono::steady_clock::now();
        expectFailure(perform(get(server->url(testCase.listener, testCase.path)), tls), testCase.error);
        const double elapsed = secondsSince(start);
        EXPECT_GE(elapsed, 1.0);
        EXPECT_LT(elapsed, 1.5);
    }
}

// Without MSG_NOSIGNAL, and with a close-notify sent into the reset connection, SIGPIPE would end
// this process here.
TEST_F(HttpClient, ResetWithoutAnswerIsAFailureNotASignal)
{
    expectFailure(perform(get(server->url("good", "/drop")), trustingTestCa()), "malformed HTTP response");
    EXPECT_TRUE(perform(get(server->url("good", "/ok")), trustingTestCa()).ok);
}

TEST_F(HttpClient, WorksWithSocketNumbersAbove1024)
{
    const ScopedOpenFileLimit limit(1100);
    if (!limit.allows())
        GTEST_SKIP() << "this process may not open 1100 files";

    // Fill every low descriptor number, so the next socket gets one above 1024.
    std::vector<int> fillers;
    for (;;)
    {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        fillers.push_back(fd);
        if (fd > 1030)
            break;
    }
    ::close(fillers.back());
    fillers.pop_back();

    const auto response = perform(get(server->url("good", "/ok")), trustingTestCa());

    for (const int fd : fillers)
        ::close(fd);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body, "hello from the test server");
}

TEST_F(HttpClient, CallsOnSeveralThreadsAtOnce)
{
    constexpr int callCount = 4;
    std::vector<Response> responses(callCount);
    std::vector<std::thread> threads;
    for (auto& response : responses)
        threads.emplace_back([&response]
                             { response = perform(get(server->url("good", "/chunked")), trustingTestCa()); });
    for (auto& thread : threads)
        thread.join();

    for (const auto& response : responses)
    {
        EXPECT_TRUE(response.ok) << response.error;
        EXPECT_EQ(response.body, "hello, chunks");
    }
}

} // namespace
