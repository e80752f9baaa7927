#include "update/client/NetFetcher.h"

namespace quor::ui::update
{

// Stands in for the HTTPS fetch function while the HTTPS client is not part of the build: every
// request ends as a transport failure, so a check reports "failed" without touching the network.
Fetcher makeNetFetcher()
{
    return [](const std::string&, const CancelPredicate&) { return FetchResult {}; };
}

} // namespace quor::ui::update
