// The LFO preview follows its parameter from any thread: a worker keeps changing the shape while
// previews are made, painted and destroyed on the message thread. Run under ThreadSanitizer.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "editor/controls/LFOShapeDisplay.h"
#include "processor/PluginProcessor.h"

TEST(LfoPreviewThreads, ShapeChangesFromAnotherThreadWhilePreviewsComeAndGo)
{
    MottleweftAudioProcessor processor;
    auto* parameter = processor.apvts.getParameter("lfoShape3");
    ASSERT_NE(parameter, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };
    std::thread automation(
        [&]
        {
            for (int i = 0; running; ++i)
            {
                parameter->setValueNotifyingHost(parameter->convertTo0to1((float) (i % 6)));
                ++changes;
            }
        });

    // Previews come and go while the worker is busy: from its first change until it has made a
    // good number of them.
    while (changes.load() == 0)
        std::this_thread::yield();

    juce::Image image(juce::Image::ARGB, 62, 32, true, juce::SoftwareImageType());
    const auto start = changes.load();
    for (int round = 0; round < 200 || changes.load() - start < 2000; ++round)
    {
        LFOShapeDisplay display(processor.apvts, "lfoShape3", juce::Colours::orange);
        display.setSize(62, 32);
        juce::Graphics g(image);
        display.paintEntireComponent(g, true);
    }

    running = false;
    automation.join();
}
