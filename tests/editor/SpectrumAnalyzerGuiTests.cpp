// The spectrum analyser on a running message loop: its own timer drains the feed, and a marker
// follows the real pointer.

#include <cmath>

#include <gtest/gtest.h>

#include "TestSignals.h"
#include "editor/controls/SpectrumAnalyzer.h"
#include "editor/support/LiveDisplay.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"

namespace
{

float xOf(float hz, float width)
{
    return width * std::log(hz / 20.0f) / std::log(1000.0f);
}

// Lets `ticks` ticks of a timer of `intervalMs` pass on the message loop. Any other timer of that
// interval that was running before has fired at least ticks - 1 times by then, however slow the
// machine: the framework calls all its timers from one queue.
bool letTimerTicksPass(int intervalMs, int ticks)
{
    struct Counter : juce::Timer
    {
        int count = 0;
        void timerCallback() override { ++count; }
    } counter;
    counter.startTimer(intervalMs);
    return testsupport::pumpMessagesUntil([&] { return counter.count >= ticks; }, mwtest::effectWaitMs);
}

} // namespace

TEST(AnalyserLive, TimerDrainsTheFeedUnlessPaused)
{
    MottleweftAudioProcessor processor;
    SpectrumAnalyzer analyser(processor);
    analyser.setSize(884, 142);

    const auto signal = testsignals::sine(1000.0, 48000.0, 4095);
    processor.spectrumFifo.push(signal.data(), 4095);
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return processor.spectrumFifo.getNumReady() == 2047; }, mwtest::effectWaitMs));
    auto peak = 0.0f;
    for (int i = 0; i < SpectrumAnalyzer::numPoints; ++i)
        peak = juce::jmax(peak, analyser.getDisplayLevel(i));
    EXPECT_GT(peak, 0.3f);

    analyser.setScrollPaused(true);
    processor.spectrumFifo.push(signal.data(), 1);
    // The analyser ticks every 16 ms; two of its ticks at least read nothing.
    ASSERT_TRUE(letTimerTicksPass(16, 3));
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), 2048);

    analyser.setScrollPaused(false);
    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return processor.spectrumFifo.getNumReady() == 0; }, mwtest::effectWaitMs));
}

TEST(AnalyserLive, MarkerFollowsThePointer)
{
    MottleweftAudioProcessor processor;
    SpectrumAnalyzer analyser(processor);
    analyser.setSize(884, 142);
    mwtest::TestWindow window(analyser, { 120, 160 });
    ASSERT_TRUE(window.isReady()) << "no X display with a window manager: run under scripts/with-xvfb.sh";

    auto* centre = processor.apvts.getParameter("bandCenter1");
    const auto markerX = juce::roundToInt(xOf(processor.bandDisplayCentre[1], 884.0f));
    const auto origin = analyser.getScreenPosition();
    ASSERT_TRUE(mwtest::dragAlong(origin + juce::Point<int>(markerX, 5),
                                  { origin + juce::Point<int>(markerX - 60, 40), origin + juce::Point<int>(300, 40) }));

    const auto expectedHz = 20.0f * std::pow(1000.0f, 300.0f / 884.0f);
    EXPECT_NEAR(centre->convertFrom0to1(centre->getValue()), expectedHz, 1.0f);
}
