#include "update/net/SocketIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mbedtls/ssl.h>

namespace quor::net::internal
{

namespace
{

constexpr long longestWaitMs = 250;

// Connects one fresh socket: non-blocking while connecting, its own flags again once connected.
bool connectSocket(int fd, const addrinfo& address, std::chrono::steady_clock::time_point deadline,
                   const std::function<bool()>& cancelled, bool& timedOut)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;

    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0)
    {
        // An interrupted non-blocking connect goes on in the background, like one in progress.
        if (errno != EINPROGRESS && errno != EINTR)
            return false;

        for (;;)
        {
            if (cancelled && cancelled())
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
            {
                timedOut = true;
                return false;
            }
            const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            pollfd watched{ fd, POLLOUT, 0 };
            const int ready =
                ::poll(&watched, 1, static_cast<int>(std::min<long long>(leftMs, longestWaitMs)));
            if (ready > 0)
                break;
            if (ready < 0 && errno != EINTR)
                return false;
        }

        int pending = 0;
        socklen_t pendingSize = sizeof pending;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &pendingSize) != 0 || pending != 0)
            return false;
    }

    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// The mbedTLS code for a send or receive that failed with errno: try again, peer reset, or failed.
int failedTransferCode(Connection& connection, int tryAgainCode, int failedCode)
{
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return tryAgainCode;
    if (errno == EPIPE || errno == ECONNRESET)
    {
        connection.peerGone = true;
        return MBEDTLS_ERR_NET_CONN_RESET;
    }
    return failedCode;
}

} // namespace

ConnectOutcome connectFirst(const addrinfo* addresses, std::chrono::steady_clock::time_point deadline,
                            const std::function<bool()>& cancelled)
{
    ConnectOutcome outcome;
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next)
    {
        const int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        if (connectSocket(fd, *address, deadline, cancelled, outcome.timedOut))
        {
            outcome.fd = fd;
            return outcome;
        }
        ::close(fd);
    }
    return outcome;
}

int sendNoSignal(void* context, const unsigned char* data, std::size_t length)
{
    auto& connection = *static_cast<Connection*>(context);
    if (connection.net.fd < 0)
        return MBEDTLS_ERR_NET_INVALID_CONTEXT;

    const auto sent = ::send(connection.net.fd, data, std::min<std::size_t>(length, INT_MAX), MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    return failedTransferCode(connection, MBEDTLS_ERR_SSL_WANT_WRITE, MBEDTLS_ERR_NET_SEND_FAILED);
}

int receiveWithTimeout(void* context, unsigned char* data, std::size_t length, std::uint32_t timeoutMs)
{
    auto& connection = *static_cast<Connection*>(context);
    if (connection.net.fd < 0)
        return MBEDTLS_ERR_NET_INVALID_CONTEXT;

    pollfd watched{ connection.net.fd, POLLIN, 0 };
    const int waitMs = timeoutMs == 0 ? -1 : static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
    const int ready = ::poll(&watched, 1, waitMs);
    if (ready == 0)
        return MBEDTLS_ERR_SSL_TIMEOUT;
    if (ready < 0)
        return errno == EINTR ? MBEDTLS_ERR_SSL_WANT_READ : MBEDTLS_ERR_NET_RECV_FAILED;

    const auto received = ::recv(connection.net.fd, data, std::min<std::size_t>(length, INT_MAX), 0);
    if (received > 0)
        return static_cast<int>(received);
    if (received == 0)
    {
        connection.peerGone = true;
        return 0;
    }
    return failedTransferCode(connection, MBEDTLS_ERR_SSL_WANT_READ, MBEDTLS_ERR_NET_RECV_FAILED);
}

} // namespace quor::net::internal
