/*
 * Runs each function on its own thread and counts down under a mutex, so that the caller can wait
 * with a time limit, which join() does not offer.
 */
#include "support/ThreadsWithinBound.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testsupport
{

void runThreadsWithinBound(const std::vector<std::function<void()>>& functions, int boundMs,
                           const std::string& what)
{
    std::mutex mutex;
    std::condition_variable finished;
    // Set before the first thread starts, so an early finisher cannot bring it to zero.
    size_t running = functions.size();

    std::vector<std::thread> threads;
    for (const auto& function : functions)
    {
        threads.emplace_back([&, function] {
            function();
            const std::lock_guard<std::mutex> scope(mutex);
            --running;
            finished.notify_all();
        });
    }

    std::unique_lock<std::mutex> scope(mutex);
    if (!finished.wait_for(scope, std::chrono::milliseconds(boundMs), [&] { return running == 0; }))
    {
        std::fprintf(stderr, "%zu of %zu threads still running after %d ms: %s\n", running,
                     functions.size(), boundMs, what.c_str());
        std::fflush(stderr);
        // Skips destructors: destroying a joinable std::thread would call std::terminate instead.
        std::_Exit(EXIT_FAILURE);
    }
    scope.unlock();

    for (auto& thread : threads)
        thread.join();
}

} // namespace testsupport
