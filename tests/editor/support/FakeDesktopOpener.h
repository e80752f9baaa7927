#pragma once

// A stand-in for the desktop's opener "xdg-open", first on PATH for the lifetime of this object: a
// script that records the arguments of each call and starts no browser. Message thread (it changes
// the process's PATH).

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <juce_core/juce_core.h>

namespace mwtest
{

class FakeDesktopOpener
{
public:
    FakeDesktopOpener()
    {
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";

        folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("opener-test");
        folder.deleteRecursively();
        const auto bin = folder.getChildFile("bin");
        const auto opener = bin.getChildFile("xdg-open");

        // Each call first leaves "fds-<pid>" with what each of the opener's descriptors refers to,
        // then one file "call-<pid>" with the argument count and then each argument on its own line,
        // renamed into place once complete.
        const auto calls = folder.getFullPathName();
        ready = bin.createDirectory()
                && opener.replaceWithText("#!/bin/sh\n"
                                          "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done > '"
                                              + calls + "'/fds-$$\n"
                                              "{ printf '%s\\n' \"$#\"; "
                                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                                              + calls + "'/call-$$.part\n"
                                              "mv '" + calls + "'/call-$$.part '" + calls + "'/call-$$\n",
                                          false, false, "\n")
                && opener.setExecutePermission(true);
        setenv("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    ~FakeDesktopOpener()
    {
        setenv("PATH", savedPath.c_str(), 1);
        folder.deleteRecursively();
    }

    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    // Whether the script is in place.
    bool isReady() const { return ready; }

    // The folder holding the script's bin/ and the recorded calls; removed with this object.
    const juce::File& workFolder() const { return folder; }

    // The completed calls.
    juce::Array<juce::File> calls() const
    {
        auto found = folder.findChildFiles(juce::File::findFiles, false, "call-*");
        found.removeIf([](const juce::File& file) { return file.hasFileExtension("part"); });
        return found;
    }

    // What the descriptors of the opener that made the call refer to, one a line: files by their
    // path, pipes and sockets as the system names them.
    juce::StringArray descriptorsOf(const juce::File& call) const
    {
        const auto pid = call.getFileName().fromFirstOccurrenceOf("call-", false, false);
        return juce::StringArray::fromLines(folder.getChildFile("fds-" + pid).loadFileAsString().trimEnd());
    }

    // The recorded calls once at least one is complete, waiting up to five seconds for the
    // detached opener to run.
    juce::Array<juce::File> waitForCall() const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto found = calls();
        while (found.isEmpty() && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            found = calls();
        }
        return found;
    }

private:
    std::string savedPath;
    juce::File folder;
    bool ready = false;
};

} // namespace mwtest
