#include "update/client/NetFetcher.h"

#include <utility>

namespace quor::ui::update
{

Fetcher makeNetFetcher()
{
    quor::net::TlsConfig transport; // no CA file of its own: the system's bundles
    transport.verifyPeer = true;
    transport.connectTimeoutSeconds = 10;
    transport.timeoutSeconds = 15;
    return makeNetFetcher(std::move(transport));
}

Fetcher makeNetFetcher(quor::net::TlsConfig transport)
{
    return [transport = std::move(transport)](const std::string& url, const CancelPredicate& cancelled)
    {
        quor::net::Request request;
        request.method = "GET";
        request.url = url;

        auto tls = transport;
        tls.cancelled = cancelled;

        // The transport's error text is not wanted: every failure becomes the same "failed" state.
        auto response = quor::net::perform(request, tls);
        FetchResult result;
        result.ok = response.ok;
        result.status = response.status;
        result.body = std::move(response.body);
        return result;
    };
}

} // namespace quor::ui::update
