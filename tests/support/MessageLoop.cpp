#include "support/MessageLoop.h"

#include <memory>

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatch step on Linux (juce_linux_Messaging.cpp), the one runDispatchLoopUntil calls;
// it has external linkage but no header.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{

bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    jassert(juce::MessageManager::getInstance()->isThisTheMessageThread());

    const auto endTime = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= endTime)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

void pumpMessagesFor(int durationMs)
{
    pumpMessagesUntil([] { return false; }, durationMs);
}

bool pumpPostedMessages(int timeoutMs)
{
    // The queue is delivered in order, so a marker posted now runs after everything before it.
    const auto delivered = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    return pumpMessagesUntil([&] { return *delivered; }, timeoutMs);
}

} // namespace testsupport
