// Wheel scrolling of the editor content: the distance per wheel event, the ends of the body, the
// rate limit with its flush timer, the rounding of collected distance, the latch that makes knobs
// hand the wheel on to the page, and the analyser's pause while the body moves. Time is the
// interface clock stepped by the test.

#include <memory>

#include <gtest/gtest.h>

#include "editor/MottleweftEditorContent.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/ScrollTestSupport.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

namespace
{

using mwtest::mouseEventOn;
using mwtest::wheelNotches;

// Every section open (body 1522) in a view 400 high: maxScroll 1122, as the window sets it.
class Scrolling : public ::testing::Test
{
protected:
    mwtest::ManualUiClock clock { 100000 };
    MottleweftAudioProcessor processor;
    std::unique_ptr<MottleweftEditorContent> content;

    void SetUp() override
    {
        content = std::make_unique<MottleweftEditorContent>(processor);
        content->maxScroll = 1122;
        content->setSize(900, 400);
    }

    void TearDown() override
    {
        content.reset();
        testsupport::removeFolderAndEmptyParent(PresetManager::userPresetsDir().getParentDirectory());
    }

    void wheel(float notches)
    {
        content->mouseWheelMove(mouseEventOn(*content, { 450.0f, 200.0f }), wheelNotches(notches));
    }

    void scrollTo(int offset)
    {
        content->scrollOffset = offset;
        content->resized();
    }
};

TEST_F(Scrolling, AWheelNotchMovesTheBodyAndStopsAtEitherEnd)
{
    const struct
    {
        const char* name;
        int start;
        float notches;
        int offset;
    } cases[] = {
        { "one notch down", 0, 1.0f, 59 },     // 300 x 50 / 256 = 58.59
        { "one notch up", 500, -1.0f, 441 },
        { "into the bottom", 1100, 1.0f, 1122 },
        { "into the top", 30, -1.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scrollTo(c.start);
        clock.advance(100);
        content->spectrum->setScrollPaused(false);

        wheel(c.notches);
        EXPECT_EQ(content->scrollOffset, c.offset);
        EXPECT_EQ(content->pendingWheelDelta, 0.0f);
        EXPECT_EQ(content->lastScrollMs, clock.now);
        EXPECT_TRUE(content->spectrum->isScrollPaused());
        // The children follow: the strips start 158 units down the body.
        EXPECT_EQ(content->strips[0]->getY(), 158 - c.offset);
    }
}

TEST_F(Scrolling, AtAnEndTheWheelCollectsNothingAndStartsNoTimer)
{
    const struct
    {
        const char* name;
        int start;
        float notches;
    } cases[] = { { "bottom", 1122, 1.0f }, { "top", 0, -1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scrollTo(c.start);
        // A step just happened, so anything collected now would wait for the flush timer.
        clock.advance(100);
        content->lastFlushMs = clock.now - 5;

        wheel(c.notches);
        EXPECT_EQ(content->scrollOffset, c.start);
        EXPECT_EQ(content->pendingWheelDelta, 0.0f);
        EXPECT_FALSE(content->scrollFlushTimer.isTimerRunning());
        // The event still counts as the page's for the latch.
        EXPECT_EQ(content->lastWheelMs, clock.now);
    }
}

TEST_F(Scrolling, AZeroDeltaOnlyStampsTheLatch)
{
    juce::MouseWheelDetails sideways {};
    sideways.deltaX = 0.5f;
    content->mouseWheelMove(mouseEventOn(*content, { 450.0f, 200.0f }), sideways);
    EXPECT_EQ(content->scrollOffset, 0);
    EXPECT_EQ(content->lastWheelMs, clock.now);
    EXPECT_TRUE(content->isPageWheelLatched());
    EXPECT_FALSE(content->scrollFlushTimer.isTimerRunning());
}

TEST_F(Scrolling, AnUnscrollableBodyPassesTheWheelToItsParent)
{
    struct Parent : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    parent.addChildComponent(*content);
    content->maxScroll = 0;

    wheel(1.0f);
    EXPECT_EQ(parent.wheels, 1);
    EXPECT_EQ(content->lastWheelMs, 0u);
    EXPECT_FALSE(content->isPageWheelLatched());
    parent.removeChildComponent(content.get());
}

TEST_F(Scrolling, WheelEventsWithinFifteenMillisecondsWaitForTheFlushTimer)
{
    // The first event comes long after the last step and applies at once.
    wheel(1.0f);
    EXPECT_EQ(content->scrollOffset, 59);
    EXPECT_EQ(content->lastFlushMs, clock.now);

    // 5 ms later: collected; the flush timer applies it 17 - 5 = 12 ms later.
    clock.advance(5);
    wheel(1.0f);
    EXPECT_EQ(content->scrollOffset, 59);
    ASSERT_TRUE(content->scrollFlushTimer.isTimerRunning());
    EXPECT_EQ(content->scrollFlushTimer.getTimerInterval(), 12);

    // Another 3 ms later: added to the waiting distance; the running timer keeps its time.
    clock.advance(3);
    wheel(1.0f);
    EXPECT_EQ(content->scrollFlushTimer.getTimerInterval(), 12);

    EXPECT_TRUE(testsupport::pumpMessagesUntil([&] { return content->scrollOffset != 59; }, 2000));
    // Both waiting events in one step: 117.19 rounds to 117.
    EXPECT_EQ(content->scrollOffset, 59 + 117);
    EXPECT_EQ(content->pendingWheelDelta, 0.0f);
    EXPECT_EQ(content->lastFlushMs, clock.now);
    EXPECT_FALSE(content->scrollFlushTimer.isTimerRunning());

    // 16 ms after that step the next event applies at once again.
    clock.advance(16);
    wheel(1.0f);
    EXPECT_EQ(content->scrollOffset, 59 + 117 + 59);
}

TEST_F(Scrolling, CollectedDistanceRoundsHalvesAwayFromZero)
{
    const struct
    {
        float pending;
        int offset;
    } cases[] = { { 0.4f, 500 }, { -0.4f, 500 }, { 0.5f, 501 }, { -0.5f, 499 }, { 2.5f, 503 }, { -1.5f, 498 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pending);
        scrollTo(500);
        clock.advance(50);
        content->pendingWheelDelta = c.pending;
        content->applyPendingScroll();
        EXPECT_EQ(content->scrollOffset, c.offset);
        EXPECT_EQ(content->pendingWheelDelta, 0.0f);
        EXPECT_EQ(content->lastFlushMs, clock.now);
    }
}

TEST_F(Scrolling, TheLatchLastsFourHundredMillisecondsAcrossACounterWrap)
{
    const struct
    {
        juce::uint32 lastWheel, now;
        bool latched;
    } cases[] = {
        { 0, 100, false },                 // never wheeled
        { 5000, 5000, true },
        { 5000, 5399, true },
        { 5000, 5400, false },
        { 0xffffff00u, 0x00000010u, true }, // 272 ms across the wrap
        { 0xffffff00u, 0x00000090u, false }, // 400 ms across the wrap
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.now);
        content->lastWheelMs = c.lastWheel;
        mwtest::ManualUiClock::now = c.now;
        EXPECT_EQ(content->isPageWheelLatched(), c.latched);
    }
}

TEST_F(Scrolling, AKnobUnderThePointerHandsTheWheelToThePageWhileLatched)
{
    auto& knob = BandStripTestAccess(*content->strips[0]).coreKnobs[0];
    const auto centre = knob.getLookAndFeel().getSliderLayout(knob).sliderBounds.toFloat().getCentre();
    auto wheelOnKnob = [&] { knob.mouseWheelMove(mouseEventOn(knob, centre), wheelNotches(1.0f)); };

    // Nothing latched: the wheel at the dial's centre turns the knob.
    auto value = knob.getValue();
    wheelOnKnob();
    EXPECT_NE(knob.getValue(), value);
    EXPECT_EQ(content->scrollOffset, 0);

    // The page takes a wheel; for the next 400 ms the knob passes the wheel on.
    clock.advance(1000);
    wheel(1.0f);
    ASSERT_EQ(content->scrollOffset, 59);
    clock.advance(399);
    value = knob.getValue();
    wheelOnKnob();
    EXPECT_EQ(knob.getValue(), value);
    EXPECT_EQ(content->scrollOffset, 118);

    // The forwarded event renewed the latch; 400 ms after it the knob turns again.
    clock.advance(400);
    wheelOnKnob();
    EXPECT_NE(knob.getValue(), value);
    EXPECT_EQ(content->scrollOffset, 118);
}

TEST_F(Scrolling, TheSpectrumPausesForTwoHundredMillisecondsAfterAMove)
{
    const struct
    {
        juce::uint32 lastScroll, now;
        bool paused;
    } cases[] = {
        { 7000, 7000, true },
        { 7000, 7199, true },
        { 7000, 7200, false },
        { 0xfffffff0u, 0x00000050u, true },  // 96 ms across the wrap
        { 0xfffffff0u, 0x00000100u, false }, // 272 ms across the wrap
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.now);
        content->lastScrollMs = c.lastScroll;
        mwtest::ManualUiClock::now = c.now;
        content->spectrum->setScrollPaused(!c.paused);
        content->holdSpectrumWhileScrolling();
        EXPECT_EQ(content->spectrum->isScrollPaused(), c.paused);
    }
}

} // namespace
