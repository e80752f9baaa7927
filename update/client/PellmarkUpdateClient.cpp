#include "update/client/PellmarkUpdateClient.h"

#include <exception>
#include <utility>

#include "update/client/ResponseDecoder.h"

namespace quor::ui::update
{
namespace
{

// The server's version-list address for this product and version; nothing is escaped.
std::string requestUrl(const PellmarkUpdateClient::Config& config)
{
    auto base = config.baseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/api/versions/" + config.product + "/" + config.currentVersion;
}

} // namespace

PellmarkUpdateClient::PellmarkUpdateClient(Config clientConfig, Fetcher fetchFunction)
    : config(std::move(clientConfig)), fetch(std::move(fetchFunction))
{
}

PellmarkUpdateClient::~PellmarkUpdateClient()
{
    cancel.store(true);
    if (worker.joinable())
        worker.join();
}

void PellmarkUpdateClient::checkOnce()
{
    if (checkedOnce)
        return;
    checkedOnce = true;
    startCheck();
}

void PellmarkUpdateClient::recheck()
{
    if (running.load())
        return;
    checkedOnce = true;
    startCheck();
}

CheckSnapshot PellmarkUpdateClient::snapshot() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return { state, versions };
}

std::string PellmarkUpdateClient::currentVersion() const
{
    return config.currentVersion;
}

void PellmarkUpdateClient::startCheck()
{
    // Only called while no worker runs, so this join returns at once.
    if (worker.joinable())
        worker.join();

    {
        const std::lock_guard<std::mutex> lock(mutex);
        state = CheckState::checking;
        versions.clear();
    }
    running.store(true);

    try
    {
        worker = std::thread([this] { runCheck(); });
    }
    catch (const std::exception&)
    {
        // No thread could be made (resource limits): report it like any other failed check.
        publish(CheckState::failed, {});
        running.store(false);
    }
}

void PellmarkUpdateClient::runCheck()
{
    // An exception leaving this thread would end the host process.
    try
    {
        if (config.baseUrl.empty() || config.product.empty())
        {
            publish(CheckState::failed, {});
        }
        else
        {
            const auto result = fetch(requestUrl(config), [this] { return cancel.load(); });
            // A cancelled check is being torn down by the destructor: leave its state alone.
            if (!cancel.load())
                publishResult(result);
        }
    }
    catch (...)
    {
        if (!cancel.load())
            publish(CheckState::failed, {});
    }
    running.store(false);
}

void PellmarkUpdateClient::publishResult(const FetchResult& result)
{
    if (result.ok && result.status == 304)
    {
        publish(CheckState::upToDate, {});
        return;
    }
    if (result.ok && result.status == 200)
    {
        auto newer = decodeResponse(result.body, config.currentVersion);
        const auto newState = newer.empty() ? CheckState::upToDate : CheckState::updateAvailable;
        publish(newState, std::move(newer));
        return;
    }
    publish(CheckState::failed, {});
}

void PellmarkUpdateClient::publish(CheckState newState, std::vector<VersionInfo> newVersions)
{
    const std::lock_guard<std::mutex> lock(mutex);
    state = newState;
    versions = std::move(newVersions);
}

} // namespace quor::ui::update
