#include "update/client/NetFetcher.h"

#include <utility>

#include "update/net/HttpClient.h"

namespace quor::ui::update
{

Fetcher makeNetFetcher()
{
    return [](const std::string& url, const CancelPredicate& cancelled)
    {
        quor::net::Request request;
        request.method = "GET";
        request.url = url;

        quor::net::TlsConfig tls;
        tls.verifyPeer = true;
        tls.connectTimeoutSeconds = 10;
        tls.timeoutSeconds = 15;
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
