/*
 * Checks at both ends and the middle of the mix that the wet envelope lowers the dry signal by the
 * expected factor, and that a fully dry or fully wet mix passes its signal unducked.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "processor/DuckedMix.h"

using mottleweft::dryDuck;
using mottleweft::duckedEqualPowerMix;

TEST(DuckedMix, EndsAreNotDucked)
{
    const auto dryOnly = EqualPowerGains::forMix(0.0f);
    const auto wetOnly = EqualPowerGains::forMix(1.0f);
    for (const float envelope : { 0.0f, 0.5f, 1.0f, 10.0f })
    {
        SCOPED_TRACE(envelope);
        EXPECT_EQ(duckedEqualPowerMix(0.75f, -0.3f, dryOnly, envelope), -0.3f);
        EXPECT_EQ(dryDuck(dryOnly, envelope), 1.0f);
        EXPECT_NEAR(duckedEqualPowerMix(0.75f, -0.3f, wetOnly, envelope), 0.75f, 1.0e-7f);
    }
}

TEST(DuckedMix, HalfMixDucksDryUnderLoudWet)
{
    const auto half = EqualPowerGains::forMix(0.5f);
    const float equal = std::sqrt(0.5f);
    EXPECT_NEAR(half.wet, equal, 1.0e-7f);
    EXPECT_NEAR(half.dry, equal, 1.0e-7f);

    struct Case
    {
        float envelope;
        float duck; // 1 - 0.8 * min(1.5 * envelope, 1) at mix 0.5
    };
    // Envelope 1/3 gives 1 - 0.8 * 0.5 = 0.6; from 2/3 on the product is capped at 1, so 5 gives
    // the same 0.2.
    for (const Case c :
         { Case { 0.0f, 1.0f }, Case { 1.0f / 3.0f, 0.6f }, Case { 2.0f / 3.0f, 0.2f }, Case { 5.0f, 0.2f } })
    {
        SCOPED_TRACE(c.envelope);
        EXPECT_NEAR(dryDuck(half, c.envelope), c.duck, 1.0e-6f);
        EXPECT_NEAR(duckedEqualPowerMix(0.4f, 1.0f, half, c.envelope), 0.4f * equal + equal * c.duck,
                    1.0e-6f);
    }
}
