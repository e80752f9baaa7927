#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <mbedtls/net_sockets.h>

struct addrinfo;

// The socket side of the HTTPS client: the connect with one deadline over all addresses and the
// send and receive callbacks that the TLS session does its I/O through. Built on poll(), so any
// descriptor number works (select() cannot watch descriptors of 1024 and above).
namespace quor::net::internal
{

// The TLS session's I/O context: the socket (closed by mbedtls_net_free) and whether the server
// has reset or ended the stream, after which nothing more may be sent to it.
struct Connection
{
    mbedtls_net_context net;
    bool peerGone = false;
};

struct ConnectOutcome
{
    int fd = -1;           // the connected, blocking, close-on-exec socket, or -1
    bool timedOut = false; // some address was still connecting at the deadline
};

// Tries the addresses in order until one connects; all share `deadline`. Each wait lasts at most
// 250 ms, and `cancelled` (may be empty) is asked between waits; a true answer gives up on the
// address being tried. Blocks the calling thread.
ConnectOutcome connectFirst(const addrinfo* addresses, std::chrono::steady_clock::time_point deadline,
                            const std::function<bool()>& cancelled);

// mbedTLS send callback on a Connection. Never raises SIGPIPE: a reset peer gives
// MBEDTLS_ERR_NET_CONN_RESET. Same return codes as mbedtls_net_send.
int sendNoSignal(void* connection, const unsigned char* data, std::size_t length);

// mbedTLS receive-with-timeout callback on a Connection: waits at most timeoutMs (0: no limit) for
// data. Same return codes as mbedtls_net_recv_timeout, for descriptors of any number.
int receiveWithTimeout(void* connection, unsigned char* data, std::size_t length, std::uint32_t timeoutMs);

} // namespace quor::net::internal
