#pragma once

#include <string>

namespace korrabupdate
{

// The processor's update service: one per plug-in instance, outliving editor windows. It holds the
// running version text with which its update client was made; the client itself is created lazily
// by the first check.
class Service
{
public:
    Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // The version text of the last check request; empty before the first one.
    const std::string& versionOfLastCheck() const noexcept { return currentVersion; }

private:
    std::string currentVersion;
};

} // namespace korrabupdate
