// Entry of every test program: each process gets its own temporary HOME and XDG folders, so no test
// reads or writes the real user's settings, documents or plug-in folders.

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#ifndef MOTTLEWEFT_TEST_WITHOUT_JUCE
 #include <juce_events/juce_events.h>
#endif

#include "support/TemporaryHome.h"

int main(int argc, char** argv)
{
    const auto home = testsupport::makeTemporaryHome();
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
