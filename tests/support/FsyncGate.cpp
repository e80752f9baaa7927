/*
 * Defines an fsync that parks its callers on one condition variable while armed is set, then
 * forwards to the next definition. The flags are process-wide and guarded by one mutex.
 */
#include "support/FsyncGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <dlfcn.h>

namespace
{

std::mutex mutex;
std::condition_variable changed;
bool armed = false;
bool held = false;

} // namespace

extern "C" int fsync(int fd)
{
    {
        std::unique_lock<std::mutex> scope(mutex);
        if (armed)
        {
            held = true;
            changed.notify_all();
            // Waiting gives up the mutex, which lets release() take it and clear armed.
            changed.wait(scope, [] { return !armed; });
        }
    }

    using Fsync = int (*)(int);
    // RTLD_NEXT skips this definition; calling fsync by name would recurse.
    static const auto next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

namespace testsupport
{

FsyncGate::FsyncGate()
{
    const std::lock_guard<std::mutex> scope(mutex);
    armed = true;
    held = false;
}

FsyncGate::~FsyncGate()
{
    release();
}

bool FsyncGate::waitUntilHeld(int timeoutMs)
{
    std::unique_lock<std::mutex> scope(mutex);
    return changed.wait_for(scope, std::chrono::milliseconds(timeoutMs), [] { return held; });
}

void FsyncGate::release()
{
    const std::lock_guard<std::mutex> scope(mutex);
    armed = false;
    changed.notify_all();
}

} // namespace testsupport
