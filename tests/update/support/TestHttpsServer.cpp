/*
 * Runs a Python script as a child process with its standard input and output on two pipes, and
 * blocks in the constructor until the script has reported its files and ports. The write end of
 * the input pipe stays open for the object's lifetime; the destructor closes it and then reaps the
 * child. The lookups use the stored ports, while the request log is read afresh on each call.
 */
#include "update/support/TestHttpsServer.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TestHttpsServer::TestHttpsServer(const std::vector<std::string>& extraArguments)
{
    int input[2];
    int output[2];
    // Close-on-exec keeps the parent's pipe ends out of the child: with its own copy of input[1],
    // the script would never see its input end. The descriptors made by the dup2 actions below do
    // not carry the flag.
    if (::pipe2(input, O_CLOEXEC) != 0)
    {
        failureText = "pipe failed";
        return;
    }
    if (::pipe2(output, O_CLOEXEC) != 0)
    {
        ::close(input[0]);
        ::close(input[1]);
        failureText = "pipe failed";
        return;
    }

    std::vector<std::string> arguments{ "python3", MOTTLEWEFT_TEST_HTTPS_SERVER_SCRIPT };
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const int spawned = posix_spawnp(&child, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    toChild = input[1];

    if (spawned != 0)
    {
        // A failed spawn leaves child unspecified; -1 makes the destructor skip waitpid.
        child = -1;
        ::close(output[0]);
        failureText = "cannot start python3";
        return;
    }

    // The report ends with "ready"; end of file before it means the script failed (its error went
    // to the test's standard error).
    FILE* report = ::fdopen(output[0], "r");
    // Kept apart from ports so that started() stays false when the report breaks off after some
    // port lines.
    std::map<std::string, int> reported;
    char buffer[4096];
    bool ready = false;
    while (!ready && std::fgets(buffer, sizeof buffer, report) != nullptr)
    {
        std::istringstream line(buffer);
        std::string word;
        line >> word;
        if (word == "ca")
            line >> caFile;
        else if (word == "log")
            line >> requestLog;
        else if (word == "port")
        {
            // "port good 40123" stores 40123 under "good".
            std::string name;
            int number = 0;
            line >> name >> number;
            reported[name] = number;
        }
        else if (word == "ready")
            ready = true;
    }
    std::fclose(report);

    if (ready)
        ports = std::move(reported);
    else
        failureText = "the test server stopped before it was ready";
}

TestHttpsServer::~TestHttpsServer()
{
    // Closing must come before waiting, since the script runs until its input ends.
    if (toChild >= 0)
        ::close(toChild);
    if (child > 0)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
}

std::vector<std::string> TestHttpsServer::requestedPaths() const
{
    // Each line is a request line: method, path, protocol.
    std::vector<std::string> paths;
    std::ifstream log(requestLog);
    std::string requestLine;
    while (std::getline(log, requestLine))
    {
        std::istringstream words(requestLine);
        std::string method;
        std::string path;
        words >> method >> path;
        paths.push_back(path);
    }
    return paths;
}

int TestHttpsServer::port(const std::string& listener) const
{
    const auto found = ports.find(listener);
    // For an unknown listener, url() therefore contains port 0.
    return found == ports.end() ? 0 : found->second;
}

std::string TestHttpsServer::url(const std::string& listener, const std::string& path) const
{
    return "https://localhost:" + std::to_string(port(listener)) + path;
}
