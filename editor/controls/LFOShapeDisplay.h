#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A small picture of one cycle of a band's LFO shape ("Sine", "Saw+", "Saw-", "Tri", "Step",
// "Rand"), following the band's shape parameter itself, so host automation and preset loads show
// too. Built, painted and destroyed on the message thread; the parameter may change on any thread.
class LFOShapeDisplay : public juce::Component,
                        public juce::AudioProcessorValueTreeState::Listener,
                        private juce::AsyncUpdater
{
public:
    // Listens to the choice parameter `paramId` of `apvts` and starts from its current shape.
    LFOShapeDisplay(juce::AudioProcessorValueTreeState& apvts, const juce::String& paramId,
                    juce::Colour accent);
    ~LFOShapeDisplay() override;

    void paint(juce::Graphics&) override;

    // Any thread: stores the new shape index and asks the message thread for a repaint.
    void parameterChanged(const juce::String& parameterID, float newValue) override;

private:
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& apvts;
    juce::String paramId;
    juce::Colour accent;
    std::atomic<int> shape { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LFOShapeDisplay)
};
