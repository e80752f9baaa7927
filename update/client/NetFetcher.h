#pragma once

#include "update/client/Fetcher.h"

namespace quor::ui::update
{

// The fetch function over the HTTPS client: GET with the system's CA bundles, peer verification on,
// 10 s to connect and 15 s for the handshake and the answer. Any thread.
Fetcher makeNetFetcher();

} // namespace quor::ui::update
