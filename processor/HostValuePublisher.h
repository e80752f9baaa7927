#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Lets a host that learns parameter values only from the plug-in's own reports see what every
// parameter holds. JUCE's LV2 wrapper is such a host's side: it sends a patch:Set for each change
// that reaches the processor's listeners, but never reports the values a plug-in starts with or
// that a restore leaves alone, and never answers a host's own set, although the parameter then
// holds the host's number snapped to its interval.
class HostValuePublisher : private juce::AudioProcessorParameter::Listener
{
public:
    // Listens to every parameter of processor, which must outlive this publisher. Message thread.
    explicit HostValuePublisher(juce::AudioProcessor& processor);
    // Any thread but the audio thread.
    ~HostValuePublisher() override;

    // Reports every parameter's current value to the processor's listeners, and from then on,
    // within a tick of a timer, the value of every parameter whose value changed since it was last
    // reported. Any thread but the audio thread: the framework's listener calls take locks.
    void publishAll();

private:
    class PublishTimer;

    // Any thread, the audio thread too: marks a parameter set to another value than the one last
    // reported. Neither allocates nor locks.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}

    // Reports the value of a parameter to the processor's listeners. Not on the audio thread.
    void publish(int parameterIndex);
    // Message thread: reports every marked parameter.
    void publishChangedValues();

    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    // Per parameter, normalised: the value last reported, and whether it has changed since.
    std::vector<std::atomic<float>> lastPublished;
    std::vector<std::atomic<bool>> changedSincePublished;
    std::shared_ptr<PublishTimer> timer;

    JUCE_DECLARE_NON_COPYABLE(HostValuePublisher)
};
