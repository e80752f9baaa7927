#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "update/client/Fetcher.h"
#include "update/client/UpdateClient.h"

namespace quor::ui::update
{

// Asks the update server, on one worker thread at a time, whether versions newer than the running one
// exist, and publishes the outcome for its owner to poll. Every failure becomes the "failed" state;
// nothing is thrown to the owner or escapes the worker.
class PellmarkUpdateClient final : public UpdateClient
{
public:
    struct Config
    {
        std::string baseUrl;        // scheme and host of the update server
        std::string product;        // product name in the request path
        std::string currentVersion; // the running build's version text
    };

    // Stores the configuration and the network access; starts nothing. Any thread.
    PellmarkUpdateClient(Config config, Fetcher fetch);

    // Cancels a running check and waits for its worker: at most one wait slice of the fetch, or the
    // rest of a name lookup. Owner's thread.
    ~PellmarkUpdateClient() override;

    PellmarkUpdateClient(const PellmarkUpdateClient&) = delete;
    PellmarkUpdateClient& operator=(const PellmarkUpdateClient&) = delete;

    void checkOnce() override;
    void recheck() override;
    CheckSnapshot snapshot() const override;
    std::string currentVersion() const override;

private:
    void startCheck();
    void runCheck();
    void publishResult(const FetchResult& result);
    void publish(CheckState newState, std::vector<VersionInfo> newVersions);

    const Config config;
    const Fetcher fetch;

    mutable std::mutex mutex;
    CheckState state = CheckState::idle;
    std::vector<VersionInfo> versions;

    bool checkedOnce = false;
    std::atomic<bool> running { false };
    std::atomic<bool> cancel { false };
    std::thread worker;
};

} // namespace quor::ui::update
