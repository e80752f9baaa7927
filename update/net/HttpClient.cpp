#include "update/net/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509.h>
#include <mbedtls/x509_crt.h>
#include <psa/crypto.h>

#include "update/net/CaBundle.h"
#include "update/net/HttpClientInternal.h"
#include "update/net/HttpParsing.h"
#include "update/net/MbedtlsCompat.h"
#include "update/net/SocketIo.h"

namespace quor::net
{

namespace internal
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t tlsReadTimeoutMs = 250;
constexpr std::size_t readSizeBytes = 4096;
constexpr std::size_t largestResponseBytes = 8388608;

Response failure(std::string message)
{
    Response response;
    response.error = std::move(message);
    return response;
}

bool isCancelled(const TlsConfig& tls)
{
    return tls.cancelled && tls.cancelled();
}

bool hasPassed(Clock::time_point deadline)
{
    return Clock::now() >= deadline;
}

bool isWaitCode(int code) noexcept
{
    return code == MBEDTLS_ERR_SSL_WANT_READ || code == MBEDTLS_ERR_SSL_WANT_WRITE
           || code == MBEDTLS_ERR_SSL_TIMEOUT;
}

// Starts the crypto layer once per process; a failed start is tried again by the next call.
bool startCrypto()
{
    static std::mutex mutex;
    static bool started = false;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!started)
        started = psa_crypto_init() == PSA_SUCCESS;
    return started;
}

std::string requestText(const Request& request, const ParsedUrl& url)
{
    const bool isPost = request.method == "POST";
    std::string text = request.method + " " + url.path + " HTTP/1.1\r\n";
    text += "Host: " + url.host + "\r\n";

    bool hasLength = false;
    for (const auto& [name, value] : request.headers)
    {
        text += name + ": " + value + "\r\n";
        hasLength = hasLength || equalsIgnoringCase(name, "Content-Length");
    }
    if (isPost && !hasLength)
        text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";

    if (isPost)
        text += request.body;
    return text;
}

std::string handshakeFailureText(int code)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "-0x%04x", 0u - static_cast<unsigned>(code));
    return std::string("TLS handshake failed (") + digits + ")";
}

struct AddressListDeleter
{
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

// Everything that one request creates in mbedTLS, released in a fixed order however the call ends.
struct TlsSession
{
    TlsSession()
    {
        mbedtls_net_init(&connection.net);
        mbedtls_ssl_init(&ssl);
        mbedtls_ssl_config_init(&config);
        mbedtls_x509_crt_init(&chain);
    }

    ~TlsSession()
    {
        // A peer that reset or ended the stream gets no close-notify: there is nobody to read it.
        if (!connection.peerGone)
            mbedtls_ssl_close_notify(&ssl);
        mbedtls_net_free(&connection.net);
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&config);
        mbedtls_x509_crt_free(&chain);
    }

    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    Connection connection;
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config config;
    mbedtls_x509_crt chain;
    compat::SessionRandom random; // declared last: outlives the session that draws from it
};

} // namespace

Response performWithCaCandidates(const Request& request, const TlsConfig& tls,
                                 const std::vector<std::string>& caCandidates)
{
    if (!startCrypto())
        return failure("psa_crypto_init failed");

    const auto url = parseUrl(request.url);
    TlsSession session;

    if (tls.verifyPeer)
    {
        const auto caPath = tls.caCertPath.empty() ? firstExistingPath(caCandidates) : tls.caCertPath;
        if (caPath.empty())
            return failure("TLS verification on but no CA bundle found (set TlsConfig::caCertPath)");
        if (auto error = loadCaPemFile(session.chain, caPath); !error.empty())
            return failure(std::move(error));
    }

    if (isCancelled(tls))
        return failure("aborted");

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &found);
    std::unique_ptr<addrinfo, AddressListDeleter> addresses(lookup == 0 ? found : nullptr);
    if (addresses == nullptr)
        return failure("could not resolve host: " + url.host + " (DNS failure or no network)");

    const auto connectDeadline = Clock::now() + std::chrono::seconds(std::max(0, tls.connectTimeoutSeconds));
    const auto connected = connectFirst(addresses.get(), connectDeadline, tls.cancelled);
    addresses.reset();
    if (connected.fd < 0)
    {
        if (isCancelled(tls))
            return failure("aborted");
        if (connected.timedOut)
            return failure("connect timed out after " + std::to_string(tls.connectTimeoutSeconds)
                           + "s: " + url.host + ":" + url.port
                           + " (no route, or a firewall/proxy is dropping the connection)");
        return failure("connection refused: " + url.host + ":" + url.port);
    }
    session.connection.net.fd = connected.fd;

    if (mbedtls_ssl_config_defaults(&session.config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                    MBEDTLS_SSL_PRESET_DEFAULT)
        != 0)
        return failure("ssl_config_defaults failed");
    if (!session.random.seedInto(session.config))
        return failure("ctr_drbg_seed failed");
    compat::requireTls12(session.config);
    mbedtls_ssl_conf_authmode(&session.config,
                              tls.verifyPeer ? MBEDTLS_SSL_VERIFY_REQUIRED : MBEDTLS_SSL_VERIFY_NONE);
    mbedtls_ssl_conf_ca_chain(&session.config, &session.chain, nullptr);
    mbedtls_ssl_conf_read_timeout(&session.config, tlsReadTimeoutMs);

    if (mbedtls_ssl_setup(&session.ssl, &session.config) != 0)
        return failure("ssl_setup failed");
    if (mbedtls_ssl_set_hostname(&session.ssl, url.host.c_str()) != 0)
        return failure("set_hostname failed");
    mbedtls_ssl_set_bio(&session.ssl, &session.connection, sendNoSignal, nullptr, receiveWithTimeout);

    const auto deadline = Clock::now() + std::chrono::seconds(tls.timeoutSeconds);
    for (;;)
    {
        const int result = mbedtls_ssl_handshake(&session.ssl);
        if (result == 0)
            break;
        if (result == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED)
            return failure("TLS certificate verification failed for " + url.host
                           + " (a proxy or security product may be intercepting HTTPS)");
        if (!isWaitCode(result))
            return failure(handshakeFailureText(result));
        if (isCancelled(tls))
            return failure("aborted");
        if (hasPassed(deadline))
            return failure("TLS handshake timed out");
    }

    const auto text = requestText(request, url);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t sent = 0; sent < text.size();)
    {
        const int result = mbedtls_ssl_write(&session.ssl, bytes + sent, text.size() - sent);
        if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        if (result < 1)
            return failure("TLS write failed");
        sent += static_cast<std::size_t>(result);
    }

    std::string received;
    unsigned char buffer[readSizeBytes];
    for (;;)
    {
        const int result = mbedtls_ssl_read(&session.ssl, buffer, sizeof buffer);
        if (result == 0 || result == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY
            || result == MBEDTLS_ERR_NET_CONN_RESET)
        {
            session.connection.peerGone = true;
            break;
        }
        if (result > 0)
        {
            received.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(result));
            if (received.size() > largestResponseBytes)
                return failure("response exceeded size limit");
        }
        else if (!isWaitCode(result) && !compat::isReadAgainCode(result))
        {
            return failure("TLS read failed");
        }

        // Checked after every read, not only after a wait ran out: a server that drips a byte now
        // and then must not keep the call alive past its deadline.
        if (isCancelled(tls))
            return failure("aborted");
        if (hasPassed(deadline))
            return failure("response timed out");
    }

    Response response;
    if (!parseHttp(received, response.status, response.body))
        return failure("malformed HTTP response");
    response.ok = true;
    return response;
}

} // namespace internal

Response perform(const Request& request, const TlsConfig& tls)
{
    return internal::performWithCaCandidates(request, tls, internal::systemCaBundleCandidates());
}

} // namespace quor::net
