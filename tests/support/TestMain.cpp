// Entry of every test program: each process gets its own temporary HOME and XDG folders, so no test
// reads or writes the real user's settings, documents or plug-in folders.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include <gtest/gtest.h>

#ifndef MOTTLEWEFT_TEST_WITHOUT_JUCE
 #include <juce_events/juce_events.h>
#endif

namespace
{

std::filesystem::path makeTemporaryHome()
{
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";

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

} // namespace

int main(int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    ::testing::InitGoogleTest(&argc, argv);

    int result = 0;
    {
#ifndef MOTTLEWEFT_TEST_WITHOUT_JUCE
        const juce::ScopedJuceInitialiser_GUI juce;
#endif
        result = RUN_ALL_TESTS();
    }

    std::error_code error;
    std::filesystem::remove_all(home, error);
    return result;
}
