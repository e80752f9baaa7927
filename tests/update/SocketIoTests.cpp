/*
 * Checks three socket helpers against real kernel sockets, without a TLS session. The send and
 * receive tests run over a local socket pair: the test closes or writes to its own end, then
 * compares the helper's return code and the connection's peerGone flag. Those flags stay set, so
 * the order of steps within a test matters. The connect test uses a loopback listener and inspects
 * the flags of the descriptor it gets back.
 */
#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <mbedtls/ssl.h>

#include "update/NetTestSupport.h"
#include "update/net/SocketIo.h"

using quor::net::internal::Connection;
using quor::net::internal::connectFirst;
using quor::net::internal::receiveWithTimeout;
using quor::net::internal::sendNoSignal;

namespace
{

// One end of a connected socket pair as a Connection; the test holds the other end.
struct SocketPair
{
    // A failed socketpair is reported without stopping the constructor; both ends then stay -1.
    SocketPair()
    {
        int ends[2]{ -1, -1 };
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        // This sets the descriptor to -1, so it has to run before the real one is stored.
        mbedtls_net_init(&connection.net);
        connection.net.fd = ends[0];
        peer = ends[1];
    }

    // Closes whatever descriptor the connection holds by then, which may be a replacement the test
    // put there. The peer is skipped once closePeer has run.
    ~SocketPair()
    {
        mbedtls_net_free(&connection.net);
        if (peer >= 0)
            ::close(peer);
    }

    void closePeer()
    {
        ::close(peer);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another file.
        peer = -1;
    }

    Connection connection;
    int peer = -1;
};

TEST(SocketIo, SendingToAClosedPeerReportsAResetAndRaisesNoSignal)
{
    SocketPair sockets;
    sockets.closePeer();
    const unsigned char data[] = "data";

    // A second send would raise SIGPIPE at the latest, ending this process.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(sendNoSignal(&sockets.connection, data, sizeof data), MBEDTLS_ERR_NET_CONN_RESET);
    EXPECT_TRUE(sockets.connection.peerGone);
}

// A select() call cannot watch descriptors of 1024 and above, because its fd_set has 1024 bits.
// The test moves the socket to descriptor 1500 and goes through the three outcomes of a receive:
// timeout, data, end of stream.
TEST(SocketIo, ReceivesWithTimeoutOnDescriptorsAbove1024)
{
    const ScopedOpenFileLimit limit(1600);
    if (!limit.allows())
        GTEST_SKIP() << "this process may not open 1600 files";

    SocketPair sockets;
    const int high = ::dup3(sockets.connection.net.fd, 1500, O_CLOEXEC);
    // The connection still owns the old descriptor here; it is replaced only after the copy is
    // known to exist.
    ASSERT_EQ(high, 1500);
    ::close(sockets.connection.net.fd);
    sockets.connection.net.fd = high;

    unsigned char buffer[16]{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receiveWithTimeout(&sockets.connection, buffer, sizeof buffer, 50), MBEDTLS_ERR_SSL_TIMEOUT);
    // Guards against a receive that reports a timeout early, without having waited the full 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    ASSERT_EQ(::write(sockets.peer, "abc", 3), 3);
    EXPECT_EQ(receiveWithTimeout(&sockets.connection, buffer, sizeof buffer, 50), 3);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
    EXPECT_FALSE(sockets.connection.peerGone);

    sockets.closePeer();
    // An orderly close gives 0, not an error code, and is what sets peerGone here.
    EXPECT_EQ(receiveWithTimeout(&sockets.connection, buffer, sizeof buffer, 50), 0);
    EXPECT_TRUE(sockets.connection.peerGone);
}

TEST(SocketIo, TheConnectedSocketIsBlockingAndNotInheritedByStartedPrograms)
{
    // A listener on a free local port; the connection waits in its backlog.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t localSize = sizeof local;
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // The address was bound with port 0, so the kernel picked one; reading it back into local
    // gives the port to connect to.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &localSize), 0);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const auto port = std::to_string(ntohs(local.sin_port));
    ASSERT_EQ(::getaddrinfo("127.0.0.1", port.c_str(), &hints, &addresses), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto outcome = connectFirst(addresses, deadline, {});
    ::freeaddrinfo(addresses);
    // Checked after the address list is freed, so a failed connect does not leak it.
    ASSERT_GE(outcome.fd, 0);

    // A program that the host starts while the check runs must not hold the connection open, and
    // the TLS session's writes expect a socket that blocks again once connected.
    EXPECT_NE(::fcntl(outcome.fd, F_GETFD) & FD_CLOEXEC, 0) << "not closed on exec";
    EXPECT_EQ(::fcntl(outcome.fd, F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
    ::close(outcome.fd);
    ::close(listener);
}

} // namespace
