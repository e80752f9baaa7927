#include "editor/DownloadLinkOpener.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <csignal>

 #include <fcntl.h>
 #include <sys/wait.h>
 #include <unistd.h>

extern char** environ;
#endif

namespace
{

// ASCII only, whatever locale the host has set.
bool isUrlCharacter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
           || (byte != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", byte) != nullptr);
}

char asciiLower(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(),
                         [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

#if JUCE_LINUX || JUCE_BSD
// The first executable regular file of that name in the folders of PATH; empty when there is none.
// Empty and relative PATH entries (the current folder, in effect) are skipped.
std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const auto folders
        = juce::StringArray::fromTokens(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ":", "");
    for (const auto& folder : folders)
    {
        if (!folder.startsWithChar('/'))
            continue;
        const auto candidate = folder.toStdString() + "/" + name;
        if (juce::File::createFileWithoutCheckingPath(candidate).existsAsFile()
            && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Runs program with its one argument in a new session, its standard streams on /dev/null, without
// waiting for it: an intermediate child starts it and ends at once, so the program is adopted by
// the system and never left for this process to reap. Everything is prepared before fork(); the
// children only make async-signal-safe calls, as a multi-threaded host requires.
bool launchDetached(const std::string& program, const std::string& argument)
{
    std::vector<char*> argv { const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                              nullptr };
    sigset_t noSignalsBlocked;
    sigemptyset(&noSignalsBlocked);

    const auto child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        const auto grandchild = fork();
        if (grandchild == 0)
        {
            setsid();
            sigprocmask(SIG_SETMASK, &noSignalsBlocked, nullptr);
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            // The browser must not inherit the host's files, sockets and devices.
            close_range(3, ~0U, 0);
            execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        // A host that ignores SIGCHLD has its children reaped for it: nothing left to learn.
        if (errno != EINTR)
            return errno == ECHILD;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

} // namespace

bool isAcceptedDownloadAddress(const std::string& address)
{
    const bool hasScheme = (startsWithIgnoringCase(address, "http://") && address.size() >= 8)
                           || (startsWithIgnoringCase(address, "https://") && address.size() >= 9);
    return hasScheme
           && std::all_of(address.begin(), address.end(), isUrlCharacter);
}

const std::vector<std::string>& browserLaunchers()
{
    static const std::vector<std::string> launchers { "xdg-open", "sensible-browser", "x-www-browser",
                                                      "firefox", "firefox-esr", "chromium",
                                                      "chromium-browser", "google-chrome", "konqueror" };
    return launchers;
}

bool openDownloadAddress(const std::string& address, const std::vector<std::string>& launchers)
{
    if (!isAcceptedDownloadAddress(address))
        return false;

#if JUCE_LINUX || JUCE_BSD
    // The framework's launcher here hands the address to /bin/sh inside double quotes, where "$(...)"
    // would run as a command; each launcher takes it as a plain argument instead.
    for (const auto& name : launchers)
        if (const auto program = findOnPath(name); !program.empty() && launchDetached(program, address))
            return true;
    return false;
#else
    juce::ignoreUnused(launchers);
    return juce::URL(juce::String::fromUTF8(address.c_str())).launchInDefaultBrowser();
#endif
}
