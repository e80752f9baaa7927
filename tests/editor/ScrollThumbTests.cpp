// The overlay scroll thumb at the content's right edge: its bar's length and place, clicks that
// reach what lies below while nothing scrolls, page jumps and dragging, and the fade in and out.
// Time is the interface clock stepped by the test; the fade is stepped by calling its timer.

#include <memory>

#include <gtest/gtest.h>

#include "editor/MottleweftEditorContent.h"
#include "editor/controls/Palette.h"
#include "editor/support/Rendering.h"
#include "editor/support/ScrollTestSupport.h"
#include "processor/PluginProcessor.h"
#include "support/TestFolders.h"

namespace
{

using mwtest::mouseEventOn;

class ScrollThumb : public ::testing::Test
{
protected:
    mwtest::ManualUiClock clock { 50000 };
    MottleweftAudioProcessor processor;
    std::unique_ptr<MottleweftEditorContent> content;

    void SetUp() override { content = std::make_unique<MottleweftEditorContent>(processor); }

    void TearDown() override
    {
        content.reset();
        testsupport::removeFolderAndEmptyParent(PresetManager::userPresetsDir().getParentDirectory());
    }

    MwScrollThumb& thumb() { return content->scrollThumb; }

    // The content as the window leaves it: `view` units visible, `maxScroll`, at `offset`.
    void layOut(int view, int maxScroll, int offset = 0)
    {
        content->maxScroll = maxScroll;
        content->scrollOffset = offset;
        content->setSize(900, view);
        content->resized();
    }

    void press(float y) { thumb().mouseDown(mouseEventOn(thumb(), { 1.0f, y }, { 1.0f, y })); }

    void dragBy(float startY, float dy)
    {
        thumb().mouseDrag(mouseEventOn(thumb(), { 6.0f, startY + dy }, { 6.0f, startY }));
    }

    // Steps the fade by `ticks` timer periods of 33 ms.
    void tick(int ticks)
    {
        for (int i = 0; i < ticks && thumb().isTimerRunning(); ++i)
        {
            clock.advance(33);
            thumb().timerCallback();
        }
    }
};

TEST_F(ScrollThumb, BarLengthAndPlaceFollowTheBody)
{
    const struct
    {
        const char* name;
        int view, maxScroll, offset;
        float y, length; // length 0: no bar
    } cases[] = {
        { "top of a 1522 body", 400, 1122, 0, 0.0f, 105.12f }, // 400 x 400 / 1522
        { "half way", 400, 1122, 561, 147.44f, 105.12f },
        { "bottom", 400, 1122, 1122, 294.88f, 105.12f },
        { "long body: the 24-unit minimum", 100, 2000, 0, 0.0f, 24.0f },
        { "short view: the whole height", 20, 2000, 2000, 0.0f, 20.0f },
        { "8 units high", 8, 1122, 0, 0.0f, 8.0f },
        { "under 8 units", 7, 1122, 0, 0.0f, 0.0f },
        { "nothing to scroll", 400, 0, 0, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        layOut(c.view, c.maxScroll, c.offset);
        EXPECT_EQ(thumb().getBounds(), juce::Rectangle<int>(888, 0, 12, c.view));

        const auto bar = thumb().thumbBounds();
        if (c.length == 0.0f)
        {
            EXPECT_TRUE(bar.isEmpty());
            continue;
        }
        EXPECT_EQ(bar.getX(), 7.0f);
        EXPECT_EQ(bar.getWidth(), 4.0f);
        EXPECT_NEAR(bar.getY(), c.y, 0.01f);
        EXPECT_NEAR(bar.getHeight(), c.length, 0.01f);
    }
}

TEST_F(ScrollThumb, ClicksAtTheRightEdgeReachTheStripWhileNothingScrolls)
{
    // x 888 lies in the thumb's column and in the last strip (674 to 889).
    const juce::Point<int> edge(888, 300);

    // Only a visible component finds what lies under a point.
    content->setVisible(true);
    layOut(400, 0);
    auto* hit = content->getComponentAt(edge);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == content->strips[3].get() || content->strips[3]->isParentOf(hit));

    layOut(400, 1122);
    EXPECT_EQ(content->getComponentAt(edge), &thumb());
}

TEST_F(ScrollThumb, PressesBesideTheBarJumpAPageAndOnTheBarDrag)
{
    layOut(400, 1122);
    const struct
    {
        const char* name;
        float y;
        int offset;
    } jumps[] = {
        { "below the bar", 395.0f, 400 },
        { "below again", 395.0f, 800 },
        { "below: held at the bottom", 395.0f, 1122 },
        { "above the bar", 10.0f, 722 },
        { "above again", 10.0f, 322 },
        { "above: held at the top", 10.0f, 0 },
    };
    for (const auto& c : jumps)
    {
        SCOPED_TRACE(c.name);
        press(c.y);
        EXPECT_EQ(content->scrollOffset, c.offset);
    }

    // The bar at the top spans 0 to 105.12 (both ends on it); the track is 400 - 105.12.
    press(105.0f);
    EXPECT_EQ(content->scrollOffset, 0);
    const struct
    {
        float dy;
        int offset;
    } drags[] = { { 50.0f, 190 }, { 20.0f, 76 }, { -30.0f, 0 }, { 1000.0f, 1122 }, { 0.0f, 0 } };
    for (const auto& d : drags)
    {
        SCOPED_TRACE(d.dy);
        dragBy(105.0f, d.dy);
        EXPECT_EQ(content->scrollOffset, d.offset); // round(1122 x dy / 294.88), from the press
    }

    thumb().mouseUp(mouseEventOn(thumb(), { 6.0f, 105.0f }, { 6.0f, 105.0f }));
    dragBy(105.0f, 50.0f);
    EXPECT_EQ(content->scrollOffset, 0);
}

TEST_F(ScrollThumb, WithoutABarPressesDoNothing)
{
    layOut(7, 1122, 500);
    press(1.0f);
    press(6.0f);
    EXPECT_EQ(content->scrollOffset, 500);
}

TEST_F(ScrollThumb, FadesInHoldsForASecondAndFadesOut)
{
    // The first layout with something to scroll flashes the thumb.
    layOut(400, 1122);
    ASSERT_TRUE(thumb().isTimerRunning());
    EXPECT_EQ(thumb().opacity(), 0.0f);

    tick(17); // 561 ms: a quarter of the way per tick, then snapped
    EXPECT_EQ(thumb().opacity(), 0.22f);

    tick(12); // 957 ms since the flash: still held
    EXPECT_EQ(thumb().opacity(), 0.22f);

    tick(30);
    EXPECT_EQ(thumb().opacity(), 0.0f);
    EXPECT_FALSE(thumb().isTimerRunning());

    // A scroll step shows it again; later layouts do not flash it once more.
    content->setScrollOffset(100);
    EXPECT_TRUE(thumb().isTimerRunning());
    tick(60);
    EXPECT_FALSE(thumb().isTimerRunning());
    layOut(400, 1122, 100);
    EXPECT_FALSE(thumb().isTimerRunning());
}

TEST_F(ScrollThumb, HoverKeepsItShownAndAnUnscrollableBodyFadesItOut)
{
    layOut(400, 1122);
    thumb().mouseEnter(mouseEventOn(thumb(), { 6.0f, 50.0f }));
    tick(100); // 3.3 s under the pointer
    EXPECT_EQ(thumb().opacity(), 0.22f);
    EXPECT_TRUE(thumb().isTimerRunning());

    // The sections fold so that the body fits: the thumb fades out although the pointer is over it.
    layOut(400, 0);
    tick(40);
    EXPECT_EQ(thumb().opacity(), 0.0f);
    EXPECT_FALSE(thumb().isTimerRunning());
}

TEST_F(ScrollThumb, DrawsAFaintWhiteBarOnlyWhileShown)
{
    layOut(400, 1122);
    // Middle of the bar: x 888 + 7 + 2, y 50 (no grid line there).
    const juce::Point<int> inBar(897, 50);

    auto image = mwtest::renderComponent(*content);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(inBar.x, inBar.y), bgDark), 1);

    tick(17);
    image = mwtest::renderComponent(*content);
    mwtest::saveTestImage(image.getClippedImage({ 780, 0, 120, 200 }), "ScrollThumbShown");
    const auto bar = mwtest::over(juce::Colours::white.withAlpha((juce::uint8) 56), bgDark); // round(0.22 x 255)
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(inBar.x, inBar.y), bar), 2);
    // Only the 4-unit bar is drawn, not the 12-unit column, and nothing below the bar.
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(893, 50), bgDark), 1);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(inBar.x, 150), bgDark), 1);
}

} // namespace
