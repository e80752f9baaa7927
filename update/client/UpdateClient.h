#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quor::ui::update
{

// Where an update check stands. The numbers are part of the interface: the update service hands them
// on unchanged.
enum class CheckState : std::int32_t
{
    idle = 0,
    checking = 1,
    upToDate = 2,
    updateAvailable = 3,
    failed = 4
};

// One release as the update server lists it; every field is the JSON member of the same name.
struct VersionInfo
{
    std::string version;
    std::string descriptionTitle;
    std::string descriptionBody;
    std::string descriptionVideoLink;
    std::string macDownloadUrl;
    std::string windowsDownloadUrl;
    std::string linuxTarballDownloadUrl;
};

// A copy of a check's outcome: its state and the newer releases, newest first.
struct CheckSnapshot
{
    CheckState state = CheckState::idle;
    std::vector<VersionInfo> versions;
};

// A background update check that its owner polls; it never calls back.
class UpdateClient
{
public:
    virtual ~UpdateClient() = default;

    // Starts a check if this client has never started one. Owner's thread.
    virtual void checkOnce() = 0;

    // Starts a check unless one is running. Owner's thread.
    virtual void recheck() = 0;

    // The current outcome, copied under a short lock. Owner's thread.
    virtual CheckSnapshot snapshot() const = 0;

    // The running version text that checks compare against. Owner's thread.
    virtual std::string currentVersion() const = 0;
};

} // namespace quor::ui::update
