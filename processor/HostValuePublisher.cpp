#include "processor/HostValuePublisher.h"

#include <mutex>

namespace
{

constexpr int publishIntervalMs = 50;

} // namespace

// The timer lives apart from the publisher: a host may destroy the plug-in on a thread of its own
// while a callback runs on the message thread, and a timer may only be deleted where its callbacks
// run. The publisher lets go of it under the same lock that each callback holds.
class HostValuePublisher::PublishTimer : public juce::Timer
{
public:
    explicit PublishTimer(HostValuePublisher& publisher) : owner(&publisher) {}
    ~PublishTimer() override { stopTimer(); }

    // Any thread: once this returns, no callback reaches the publisher.
    void forgetOwner()
    {
        const std::scoped_lock lock(ownerMutex);
        owner = nullptr;
        stopTimer();
    }

private:
    void timerCallback() override
    {
        const std::scoped_lock lock(ownerMutex);
        if (owner != nullptr)
            owner->publishChangedValues();
    }

    std::mutex ownerMutex;
    HostValuePublisher* owner;
};

HostValuePublisher::HostValuePublisher(juce::AudioProcessor& processor)
    : parameters(processor.getParameters()),
      lastPublished((size_t) parameters.size()),
      changedSincePublished((size_t) parameters.size()),
      timer(std::make_shared<PublishTimer>(*this))
{
    for (int index = 0; index < parameters.size(); ++index)
    {
        auto* parameter = parameters.getUnchecked(index);
        lastPublished[(size_t) index].store(parameter->getValue(), std::memory_order_relaxed);
        parameter->addListener(this);
    }
}

HostValuePublisher::~HostValuePublisher()
{
    timer->forgetOwner();
    for (auto* parameter : parameters)
        parameter->removeListener(this);

    // Off the message thread the timer is handed over to be deleted there.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        juce::MessageManager::callAsync([last = std::move(timer)] {});
}

void HostValuePublisher::publishAll()
{
    for (int index = 0; index < parameters.size(); ++index)
        publish(index);
    timer->startTimer(publishIntervalMs);
}

void HostValuePublisher::publish(int parameterIndex)
{
    // The value is noted first, so that the report's own call of the listener below marks nothing.
    auto* parameter = parameters.getUnchecked(parameterIndex);
    const auto value = parameter->getValue();
    lastPublished[(size_t) parameterIndex].store(value, std::memory_order_relaxed);
    parameter->sendValueChangedMessageToListeners(value);
}

void HostValuePublisher::parameterValueChanged(int parameterIndex, float newValue)
{
    if (newValue != lastPublished[(size_t) parameterIndex].load(std::memory_order_relaxed))
        changedSincePublished[(size_t) parameterIndex].store(true, std::memory_order_relaxed);
}

void HostValuePublisher::publishChangedValues()
{
    for (int index = 0; index < parameters.size(); ++index)
        if (changedSincePublished[(size_t) index].exchange(false, std::memory_order_relaxed))
            publish(index);
}
