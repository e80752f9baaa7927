#pragma once

// Runs a few functions at the same time, each on its own thread, for the concurrency stress tests.

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

// Starts one thread per function and waits until all have returned. When they have not returned
// within boundMs (a deadlock, or a livelock), the test program is ended with a message that names
// what was run, since stuck threads can be neither joined nor left behind.
void runThreadsWithinBound(const std::vector<std::function<void()>>& functions, int boundMs,
                           const std::string& what = "deadlock?");

} // namespace testsupport
