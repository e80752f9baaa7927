#pragma once

#include "update/client/Fetcher.h"
#include "update/net/HttpClient.h"

namespace quor::ui::update
{

// The fetch function over the HTTPS client: GET with the system's CA bundles, peer verification on,
// 10 s to connect and 15 s for the handshake and the answer. Any thread.
Fetcher makeNetFetcher();

// The same GET with other transport options, so that tests can trust the CA of a local test server;
// the product always uses the overload above. Each fetch's cancel predicate replaces
// transport.cancelled. Any thread.
Fetcher makeNetFetcher(quor::net::TlsConfig transport);

} // namespace quor::ui::update
