// The engines' own saturation and fold against the maths library's functions.

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "processor/GrainMath.h"

namespace
{

// Distance of two floats of one sign in units in the last place.
std::int64_t ulpsApart(float a, float b)
{
    std::int32_t bitsA = 0;
    std::int32_t bitsB = 0;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return std::abs(static_cast<std::int64_t>(bitsA) - static_cast<std::int64_t>(bitsB));
}

float floatFrom(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Every 1009th float from 0 up to infinity, both signs: tiny arguments, the curve, and saturation.
TEST(GrainMath, SaturateIsTanhWithinTwoUlps)
{
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 1009)
    {
        for (const float x : { floatFrom(bits), -floatFrom(bits) })
        {
            const float expected = std::tanh(x);
            ASSERT_LE(ulpsApart(grainmath::saturate(x), expected), 2) << x;
        }
    }
    EXPECT_EQ(grainmath::saturate(10.0f), 1.0f);
    EXPECT_EQ(grainmath::saturate(-1.0e30f), -1.0f);
    EXPECT_EQ(grainmath::saturate(0.0f), 0.0f);
}

TEST(GrainMath, SineIsSinWithinAFloatStep)
{
    // The fold's arguments stay within 4 pi; the reduction holds to 100.
    for (float x = -100.0f; x <= 100.0f; x += 0.000731f)
        ASSERT_NEAR(grainmath::sine(x), std::sin(x), 1.8e-7f) << x;
    EXPECT_EQ(grainmath::sine(0.0f), 0.0f);
}

TEST(GrainMath, FoldSubtractsAScaledSine)
{
    const float twoPi = 6.28318530717958647692f;
    for (const float foldAmount : { 0.01f, 0.2f, 0.5f })
        for (float x = -1.0f; x <= 1.0f; x += 0.0137f)
        {
            const float expected = x - 0.15f * std::sin(x * twoPi * foldAmount * 4.0f);
            ASSERT_NEAR(grainmath::fold(x, foldAmount), expected, 1.0e-7f) << x << " at " << foldAmount;
        }
}
