// A band strip follows its band's freeze and enable switches from any thread: a worker keeps
// flipping them, as host automation would, while strips are made, painted and destroyed on the
// message thread, and one strip that lives through it all ends with the worker's last word. Run
// under ThreadSanitizer too.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/support/BandStripAccess.h"
#include "processor/PluginProcessor.h"

TEST(BandStripThreads, SwitchChangesFromAnotherThreadWhileStripsComeAndGo)
{
    MottleweftAudioProcessor processor;
    auto* freeze = processor.apvts.getParameter("grainFreeze2");
    auto* enabled = processor.apvts.getParameter("bandEnabled2");
    BandStrip lasting(processor, 2, processor.apvts);

    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };
    std::thread automation(
        [&]
        {
            for (int i = 0; running; ++i)
            {
                freeze->setValueNotifyingHost((i & 1) != 0 ? 1.0f : 0.0f);
                enabled->setValueNotifyingHost((i & 2) != 0 ? 1.0f : 0.0f);
                ++changes;
            }
            freeze->setValueNotifyingHost(1.0f);
            enabled->setValueNotifyingHost(0.0f);
        });

    while (changes.load() == 0)
        std::this_thread::yield();

    juce::Image image(juce::Image::ARGB, 215, 600, true, juce::SoftwareImageType());
    const auto start = changes.load();
    for (int round = 0; round < 20 || changes.load() - start < 1000; ++round)
    {
        BandStrip strip(processor, 2, processor.apvts);
        strip.setBounds(0, 0, 215, 600);
        juce::Graphics g(image);
        strip.paintEntireComponent(g, true);
    }

    running = false;
    automation.join();

    BandStripTestAccess view(lasting);
    EXPECT_TRUE(view.frozen.load());
    EXPECT_FALSE(view.bandActive.load());
}
