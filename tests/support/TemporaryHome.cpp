/*
 * Makes a uniquely named folder and points HOME and the XDG variables into it, for the whole
 * process and its later children.
 */
#include "support/TemporaryHome.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testsupport
{

std::filesystem::path makeTemporaryHome()
{
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";

    // mkdtemp replaces the six X in place, so it needs this writable buffer.
    std::string pattern = (base / "mottleweft-test-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();

    const std::filesystem::path home(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    return home;
}

} // namespace testsupport
