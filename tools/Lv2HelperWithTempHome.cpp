// Runs JUCE's LV2 turtle dump with HOME and the XDG folders inside a fresh temporary folder that is
// removed afterwards, so that constructing the plug-in during the build leaves the builder's own
// folders untouched.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

int juceLv2TurtleDumpMain(int argc, const char** argv);

int main(int argc, const char** argv)
{
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";

    std::string pattern = (base / "mottleweft-lv2-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;

    const std::filesystem::path home(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);

    const int result = juceLv2TurtleDumpMain(argc, argv);

    std::filesystem::remove_all(home, error);
    return result;
}
