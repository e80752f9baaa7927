#pragma once

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

// The local HTTPS test server (https_test_server.py beside this file) in a child process for the
// lifetime of this object: a test CA made at start-up and listeners on ephemeral ports of
// 127.0.0.1. The script's header lists the listeners and the paths they answer.
class TestHttpsServer
{
public:
    // Starts the server and waits until it reports its ports; `extraArguments` go to the script
    // (such as "--reply", "/path", "file" or "--route", "/path", "/hang"). When it cannot start,
    // started() is false and the reason is in failure().
    explicit TestHttpsServer(const std::vector<std::string>& extraArguments = {});

    // Closes the server's input, which makes it exit, and reaps it.
    ~TestHttpsServer();

    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    bool started() const { return !ports.empty(); }
    const std::string& failure() const { return failureText; }

    // The PEM file of the test CA that signed the "localhost" and "wrong-name" certificates.
    const std::string& caPath() const { return caFile; }

    // The path of every request that the TLS listeners have read so far, in arrival order.
    std::vector<std::string> requestedPaths() const;

    // The port of a listener ("good", "wrongName", "silent", ...), or 0 when there is none.
    int port(const std::string& listener) const;

    // "https://localhost:<port of listener><path>".
    std::string url(const std::string& listener, const std::string& path) const;

private:
    pid_t child = -1;
    int toChild = -1;
    std::string caFile;
    std::string requestLog;
    std::map<std::string, int> ports;
    std::string failureText;
};
