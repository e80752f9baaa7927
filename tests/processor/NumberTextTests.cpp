// Numbers in text from outside: read exactly as the framework reads them, except where its reader
// overflows, and those texts told apart from every ordinary number.

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "processor/NumberText.h"

namespace
{

using namespace mottleweft::numberText;

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Texts made of what number text is made of, with an exponent of at most nine digits: the
// framework's reader takes every one of them without overflow.
std::string ordinaryText(std::mt19937& random)
{
    static const std::string characters = "0123456789.-+ \tnaifNAIFx";
    std::string text;
    const auto length = random() % 24;
    for (size_t i = 0; i < length; ++i)
        text += characters[random() % characters.size()];

    if (random() % 2 == 0)
    {
        text += random() % 2 == 0 ? "e" : "E";
        if (random() % 2 == 0)
            text += random() % 2 == 0 ? "-" : "+";
        const auto digits = random() % 10;
        for (size_t i = 0; i < digits; ++i)
            text += (char) ('0' + random() % 10);
    }
    return text;
}

TEST(NumberText, ReadsOrdinaryNumbersExactlyAsTheFramework)
{
    const char* const fixed[] = {
        "0", "-0", "1", "-6", "2.5", " 12000", "\t-48.0", "0.05", "1e-5", "3.4028235e38", "1e308",
        "1.7976931348623157e308", "2e308", "4.9e-324", "1e-400", "1e999", "-1e999", "nan", " NaN", "-inf",
        "INF", "abc", "", ".", "-.5", "5.", "12abc", "0x10", "1,5", "123456789012345678901234567890",
        "0.000000000000000000001234", "1e+000000000000000000000012", "1e999999999", "0e999999999",
        "2147483647", "-2147483648", "4294967297", "  +7",
    };
    for (const auto* text : fixed)
    {
        SCOPED_TRACE(text);
        const juce::String string(text);
        ASSERT_TRUE(frameworkReadsSafely(string));
        EXPECT_TRUE(sameDouble(readDouble(string), string.getDoubleValue()));
    }

    std::mt19937 random(20261206);
    for (int i = 0; i < 200000; ++i)
    {
        const juce::String text(ordinaryText(random));
        SCOPED_TRACE(text);
        ASSERT_TRUE(frameworkReadsSafely(text));
        ASSERT_TRUE(sameDouble(readDouble(text), text.getDoubleValue()));
    }
}

TEST(NumberText, ExponentsTooLongForTheFrameworkGiveInfinityOrZero)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        { "1e99999999999", infinity },
        { " -1e99999999999", -infinity },
        { "+2.5E+0000000000000000012345678901", infinity },
        { "1e2147483648", infinity },
        { "0e99999999999", infinity },
        { ".5e99999999999x", infinity },
        // Within an int, but not once the digits beyond the eighteenth are added.
        { "1234567890123456789e2147483647", infinity },
        { "1e-99999999999", 0.0 },
        { "-1e-99999999999", -0.0 },
        { "1e-2147483648", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(frameworkReadsSafely(c.text));
        EXPECT_TRUE(sameDouble(readDouble(c.text), c.value)) << readDouble(c.text);
    }

    // Long exponents the reader never gets to: no digit before them, or no number at all.
    for (const char* text : { "e99999999999", ".e99999999999", "nan99999999999", "-e-99999999999" })
    {
        SCOPED_TRACE(text);
        const juce::String string(text);
        EXPECT_TRUE(frameworkReadsSafely(string));
        EXPECT_TRUE(sameDouble(readDouble(string), string.getDoubleValue()));
    }
}

} // namespace
