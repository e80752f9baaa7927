#include "update/service/UpdateService.h"

#include <utility>

#include "update/client/NetFetcher.h"
#include "update/client/PellmarkUpdateClient.h"
#include "update/client/VersionNumber.h"

namespace korrabupdate
{
namespace
{

using quor::ui::update::CheckState;

// Set by the build; empty makes every check fail without a request.
constexpr const char* buildBaseUrl = MOTTLEWEFT_UPDATE_BASE_URL;
constexpr const char* productName = "mottleweft";

} // namespace

Service::Service() : Service(buildBaseUrl, quor::ui::update::makeNetFetcher())
{
}

Service::Service(std::string serverBaseUrl, quor::ui::update::Fetcher fetchFunction)
    : baseUrl(std::move(serverBaseUrl)), fetch(std::move(fetchFunction))
{
}

Service::~Service()
{
    // The client goes first: its destructor cancels and joins the worker.
    client.reset();
}

void Service::recheck(const std::string& version)
{
    if (client != nullptr && currentVersion == version)
    {
        client->recheck();
        return;
    }

    client.reset();
    currentVersion = version;
    client = std::make_unique<quor::ui::update::PellmarkUpdateClient>(
        quor::ui::update::PellmarkUpdateClient::Config { baseUrl, productName, currentVersion }, fetch);
    client->recheck();
}

Snapshot Service::snapshot() const
{
    Snapshot result;
    if (client == nullptr)
        return result;

    const auto check = client->snapshot();
    result.state = static_cast<std::int32_t>(check.state);
    if (check.state != CheckState::updateAvailable)
        return result;

    // An offer without a version would be meaningless to the user.
    if (check.versions.empty())
    {
        result.state = static_cast<std::int32_t>(CheckState::failed);
        return result;
    }

    const auto& newest = check.versions.front();
    result.version = newest.version;
    result.title = newest.descriptionTitle;
    result.body = newest.descriptionBody;
    result.downloadUrl = newest.macDownloadUrl;
    result.otherUrl = newest.windowsDownloadUrl;
    return result;
}

std::int64_t versionNumber(const std::string& text)
{
    return quor::ui::update::parseVersionNumber(text);
}

} // namespace korrabupdate
