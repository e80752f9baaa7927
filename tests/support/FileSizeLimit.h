#pragma once

// Makes file writes fail the way they do on a disk that fills up: past a size limit for the whole
// process, a write is cut short (and SIGXFSZ, which would end the process, is ignored meanwhile).

#include <csignal>

#include <sys/resource.h>

namespace testsupport
{

// Limits every file this process writes to maxBytes. Returns false when the limit cannot be set.
inline bool limitFileSize(rlim_t maxBytes = 1000)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = maxBytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Lifts the limit that limitFileSize set.
inline void liftFileSizeLimit()
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
}

} // namespace testsupport
