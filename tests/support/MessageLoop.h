#pragma once

// Runs JUCE's message loop inside a test, so that timers (a properties file's delayed save, for
// example), window-system events and asynchronous callbacks (a pop-up menu's result) arrive on the
// test's message thread. This is the one way tests pump the loop. JUCE_MODAL_LOOPS_PERMITTED stays
// off, as in the plug-in, which hides MessageManager::runDispatchLoopUntil, so the loop is driven
// the way that function drives it; the product's menus and dialogs are all asynchronous and need
// no modal loop.

#include <functional>

namespace testsupport
{

// Dispatches messages on the calling thread, which must be the message thread, until done() returns
// true or timeoutMs have passed. Returns done()'s last answer.
bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs);

// Dispatches messages on the message thread for durationMs.
void pumpMessagesFor(int durationMs);

// Dispatches messages until every message posted before the call (asynchronous callbacks and
// updates) has been delivered, at most timeoutMs; true when they have. A test checks with it that
// an input had no effect once everything the input set off has run.
bool pumpPostedMessages(int timeoutMs = 5000);

} // namespace testsupport
