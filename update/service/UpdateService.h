#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "update/client/Fetcher.h"

namespace quor::ui::update
{
class PellmarkUpdateClient;
}

namespace korrabupdate
{

// The outcome of the last check as the editor shows it. The strings describe the newest release and
// are empty unless state is 3.
struct Snapshot
{
    std::int32_t state = 0; // 0 idle, 1 checking, 2 up to date, 3 update available, 4 failed
    std::string version;
    std::string title;
    std::string body;
    std::string downloadUrl; // the release's macOS download address
    std::string otherUrl;    // the release's Windows download address
};

// The processor's update service: one per plug-in instance, outliving editor windows. It makes its
// update client on the first check and again whenever the running version changes. Every operation,
// the destructor included, is for one thread at a time (the message thread).
class Service
{
public:
    // Checks go to the update server set at build time, over HTTPS.
    Service();

    // Checks go to baseUrl through fetch; lets tests stand in for the network.
    Service(std::string baseUrl, quor::ui::update::Fetcher fetch);

    // Cancels a running check and waits for its worker to end.
    ~Service();

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Starts a check for the running version text, unless one for the same text is running. A
    // different text replaces the client, waiting for its running check to be cancelled.
    void recheck(const std::string& version);

    // The current outcome; state 0 before the first check. Never waits longer than a copy.
    Snapshot snapshot() const;

private:
    const std::string baseUrl;
    const quor::ui::update::Fetcher fetch;
    std::unique_ptr<quor::ui::update::PellmarkUpdateClient> client;
    std::string currentVersion;
};

// The ordering number of a version text: year * 100000000 + month * 1000000 + patch for
// "year.month.patch" (4, 2 and 1 to 9 digits), -1 for anything else. Pure; any thread.
std::int64_t versionNumber(const std::string& text);

} // namespace korrabupdate
