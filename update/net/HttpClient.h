#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A blocking HTTPS/1.1 client: one request per call over its own TCP connection and TLS session,
// answered once the server ends the connection. No connection reuse, redirects, proxies,
// compression or cookies. Every failure is a result, never an exception.
namespace quor::net
{

// One request. Only the exact method "POST" sends the body, with an automatic Content-Length
// header unless `headers` already holds one.
struct Request
{
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Transport options. TLS is used for every address, whatever its scheme.
struct TlsConfig
{
    // PEM file of trusted certificate authorities; empty searches the system bundles.
    std::string caCertPath;
    // Verifies the server's certificate chain and host name; false reads no CA file.
    bool verifyPeer = true;
    // One deadline for the TCP connect over all resolved addresses; below 0 counts as 0.
    std::int32_t connectTimeoutSeconds = 10;
    // One deadline, started before the TLS handshake, for the handshake and the whole answer.
    std::int32_t timeoutSeconds = 15;
    // Polled at least every 250 ms while waiting for the network; true stops the call with
    // "aborted". Called on the calling thread; must be cheap. Empty never cancels.
    std::function<bool()> cancelled;
};

// The outcome. `ok` means a complete response arrived and was parsed, whatever its status code;
// otherwise status is 0, body is empty and error says why.
struct Response
{
    bool ok = false;
    std::int32_t status = 0;
    std::string body;
    std::string error;
};

// Sends the request over TLS and waits for the complete answer: at most the connect limit after
// the name lookup, then at most the transfer limit for the handshake and the answer (the request
// write itself has no limit). Blocks the calling thread; any thread may call it, also several at
// once.
Response perform(const Request& request, const TlsConfig& tls);

// The first of the system's CA bundle files that exists, or empty. Asks the file system anew on
// every call; any thread.
std::string resolveCaPath();

} // namespace quor::net
