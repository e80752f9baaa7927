// The engines' own saturation and fold against the maths library's functions.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "processor/GrainMath.h"

// Eight lanes are passed by value between this file's functions, which are built without AVX; the
// calling convention that changes is this file's own.
#if defined(__GNUC__)
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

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
// The double-precision form for grains one by one, the single-precision one for grains in lanes;
// eight lanes at once give what one float gives.
TEST(GrainMath, SaturateIsTanhWithinAFewUlps)
{
    struct Case
    {
        const char* name;
        float (*saturate)(float);
        std::int64_t maxUlps;
    };
    const Case cases[] = {
        { "double precision", [](float x) { return grainmath::saturate(x); }, 2 },
        { "single precision", [](float x) { return grainmath::saturateLane(x); }, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 1009)
            for (const float x : { floatFrom(bits), -floatFrom(bits) })
                ASSERT_LE(ulpsApart(c.saturate(x), std::tanh(x)), c.maxUlps) << x;
        EXPECT_EQ(c.saturate(10.0f), 1.0f);
        EXPECT_EQ(c.saturate(-1.0e30f), -1.0f);
        EXPECT_EQ(c.saturate(0.0f), 0.0f);
    }

    const grainlanes::Floats lanes { -3.0f, -0.5f, -1.0e-4f, 0.0f, 1.0e-6f, 0.3f, 2.0f, 40.0f };
    const grainlanes::Floats shaped = grainmath::saturateLane(lanes);
    for (int lane = 0; lane < grainlanes::width; ++lane)
        EXPECT_EQ(shaped[lane], grainmath::saturateLane(lanes[lane])) << lane;
}

// Every phase a grain of these lengths steps through: the weight is the single-precision form
// (1 - cos(2 pi phase)) / 2 with the library's cosine, within one float step (the library's own
// rounding is not always the nearest), eight lanes give what one phase gives, and the weight is 0
// at phase 0.
TEST(GrainMath, HannWeightRoundsAsTheCosineForm)
{
    const float twoPi = 6.28318530717958647692f;
    for (const float length : { 16.0f, 48.48f, 97.0f, 3840.0f, 9600.0f, 48000.0f, 123457.0f, 480000.0f })
    {
        SCOPED_TRACE(length);
        const float increment = 1.0f / length;
        grainlanes::Floats phases {};
        int lane = 0;
        for (float phase = 0.0f; phase < 1.0f; phase += increment)
        {
            // One float step of the cosine moves the weight by 2^-25, or by a step of the weight
            // where 1 - cos rounds.
            const float expected = (1.0f - std::cos(twoPi * phase)) * 0.5f;
            const float step = std::max(0x1p-25f, std::nextafter(expected, 2.0f) - expected);
            ASSERT_LE(std::abs(grainmath::hannWeight(phase) - expected), step) << phase;
            phases[lane] = phase;
            if (++lane == grainlanes::width)
            {
                const grainlanes::Floats weights = grainmath::hannWeight(phases);
                for (int k = 0; k < grainlanes::width; ++k)
                    ASSERT_EQ(weights[k], grainmath::hannWeight(phases[k])) << phases[k];
                lane = 0;
            }
        }
    }
    EXPECT_EQ(grainmath::hannWeight(0.0f), 0.0f);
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
