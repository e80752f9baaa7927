// The editor window's size arithmetic: the scale a window opens at from a stored value, the height
// for a width and a body with the display's cap and the floor, and the visible body height.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "editor/EditorDesign.h"
#include "editor/WindowScaling.h"

namespace
{

using namespace mottleweft;

TEST(WindowScaling, OpeningScaleIsClampedAndIgnoresWhatIsNoNumber)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    const struct
    {
        juce::var stored;
        float scale;
    } cases[] = {
        { {}, 1.0f },       { 1.5, 1.5f },      { 3.0, 2.0f },   { 0.2, 0.5f },  { 0.5, 0.5f },
        { 2.0, 2.0f },      { nan, 1.0f },      { inf, 1.0f },   { -inf, 1.0f }, { -1.0, 0.5f },
        { "1.25", 1.25f },  { "wide", 0.5f },   { 1, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(scaling::openingScale(c.stored), c.scale);
    }
}

TEST(WindowScaling, HeightFollowsWidthAndBodyWithCapAndFloor)
{
    const struct
    {
        int width, body, cap, height;
    } cases[] = {
        { 900, 1522, 1140, 1140 },              // all open on a 1200-high display: capped
        { 900, 114, 1140, 202 },                // all folded
        { 450, 1522, 1140, 805 },               // half size: round(1610 x 0.5)
        { 900, 1522, 95, 128 },                 // a tiny display: the floor wins over the cap
        { 1350, 1522, scaling::noDisplayCap, 2415 },
        { 1800, 114, scaling::noDisplayCap, 404 },
        { 901, 114, scaling::noDisplayCap, 202 }, // 202.22 rounds down
        { 0, 1522, 1140, 0 },                   // no width, no height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.body));
        EXPECT_EQ(scaling::windowHeightFor(c.width, c.body, c.cap), c.height);
    }
}

TEST(WindowScaling, VisibleBodyIsWhatTheBarsLeave)
{
    EXPECT_EQ(scaling::visibleBodyHeight(1140), 1052);
    EXPECT_EQ(scaling::visibleBodyHeight(128), 40);
    EXPECT_EQ(scaling::visibleBodyHeight(90), 2);
    EXPECT_EQ(scaling::visibleBodyHeight(89), 1);
    EXPECT_EQ(scaling::visibleBodyHeight(0), 1);
}

TEST(WindowScaling, RoundingTakesHalvesAwayFromZero)
{
    EXPECT_EQ(scaling::roundHalfAway(2.5f), 3);
    EXPECT_EQ(scaling::roundHalfAway(3.5f), 4);
    EXPECT_EQ(scaling::roundHalfAway(-2.5f), -3);
    EXPECT_EQ(scaling::roundHalfAway(2.49f), 2);
}

TEST(WindowScaling, BodyHeightOfTheSections)
{
    EXPECT_EQ(design::bodyHeight(true, true, true, true), 1522);
    EXPECT_EQ(design::bodyHeight(false, false, false, false), 114);
    EXPECT_EQ(design::bodyHeight(true, true, false, true), 1397);
}

} // namespace
