#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <mbedtls/ssl.h>

#include "update/NetTestSupport.h"
#include "update/net/SocketIo.h"

using quor::net::internal::Connection;
using quor::net::internal::receiveWithTimeout;
using quor::net::internal::sendNoSignal;

namespace
{

// One end of a connected socket pair as a Connection; the test holds the other end.
struct SocketPair
{
    SocketPair()
    {
        int ends[2]{ -1, -1 };
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        mbedtls_net_init(&connection.net);
        connection.net.fd = ends[0];
        peer = ends[1];
    }

    ~SocketPair()
    {
        mbedtls_net_free(&connection.net);
        if (peer >= 0)
            ::close(peer);
    }

    void closePeer()
    {
        ::close(peer);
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

TEST(SocketIo, ReceivesWithTimeoutOnDescriptorsAbove1024)
{
    const ScopedOpenFileLimit limit(1600);
    if (!limit.allows())
        GTEST_SKIP() << "this process may not open 1600 files";

    SocketPair sockets;
    const int high = ::dup3(sockets.connection.net.fd, 1500, O_CLOEXEC);
    ASSERT_EQ(high, 1500);
    ::close(sockets.connection.net.fd);
    sockets.connection.net.fd = high;

    unsigned char buffer[16]{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receiveWithTimeout(&sockets.connection, buffer, sizeof buffer, 50), MBEDTLS_ERR_SSL_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    ASSERT_EQ(::write(sockets.peer, "abc", 3), 3);
    EXPECT_EQ(receiveWithTimeout(&sockets.connection, buffer, sizeof buffer, 50), 3);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
    EXPECT_FALSE(sockets.connection.peerGone);

    sockets.closePeer();
    EXPECT_EQ(receiveWithTimeout(&sockets.connection, buffer, sizeof buffer, 50), 0);
    EXPECT_TRUE(sockets.connection.peerGone);
}

} // namespace
