#pragma once

// Runs JUCE's message loop inside a test, so that timers (a properties file's delayed save, for
// example) fire on the test's message thread. JUCE_MODAL_LOOPS_PERMITTED is off in this build, which
// hides MessageManager::runDispatchLoopUntil, so the loop is driven the way that function drives it.

#include <functional>

namespace testsupport
{

// Dispatches messages on the calling thread, which must be the message thread, until done() returns
// true or timeoutMs have passed. Returns done()'s last answer.
bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs);

// Dispatches messages on the message thread for durationMs.
void pumpMessagesFor(int durationMs);

} // namespace testsupport
