// The font helpers: faces, heights, kerning and the text widths of the division fields.

#include <cmath>

#include <gtest/gtest.h>

#include "editor/controls/Fonts.h"
#include "editor/controls/MottleweftLookAndFeel.h"

// Checks the font helpers without opening a window. Number fonts must resolve to Jost, the Verdana
// helper to an installed Verdana or else to the embedded DejaVu Sans, and the division fields'
// widths must follow from measured text. The tests share no state, as each builds its own fonts.
TEST(Fonts, NumbersFontsAreJostWithKerning)
{
    MottleweftLookAndFeel lookAndFeel;
    struct Case
    {
        const char* name;
        juce::Font font;
        float height;
    };
    const Case cases[] {
        { "mwNumbersFont(14)", mwNumbersFont(14.0f), 14.0f },
        { "numbersFont(14)", lookAndFeel.numbersFont(14.0f), 14.0f },
        { "numbersFont(7)", lookAndFeel.numbersFont(7.0f), 7.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.getTypefaceName(), "Jost");
        // The font's name is only the one asked for; the resolved typeface shows that no
        // substitute took its place.
        EXPECT_EQ(c.font.getTypefacePtr()->getName(), "Jost");
        EXPECT_FLOAT_EQ(c.font.getHeight(), c.height);
        EXPECT_FLOAT_EQ(c.font.getExtraKerningFactor(), 0.08f);
    }
}

TEST(Fonts, NumbersFontFallsBackToVerdanaWithoutATypeface)
{
    // With no typeface given, only the face changes: the height and the 0.08 kerning must survive
    // the fallback.
    const auto font = mwNumbersFontFrom(nullptr, 9.0f);
    EXPECT_EQ(font.getTypefaceName(), mwVerdanaFont(9.0f).getTypefaceName());
    EXPECT_FLOAT_EQ(font.getHeight(), 9.0f);
    EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.08f);
}

TEST(Fonts, VerdanaHasRealMetricsWhereTheSystemLacksIt)
{
    const auto plain = mwVerdanaFont(10.0f);
    const auto bold = mwVerdanaFont(16.0f, juce::Font::bold);
    EXPECT_FLOAT_EQ(plain.getHeight(), 10.0f);
    EXPECT_FLOAT_EQ(plain.getExtraKerningFactor(), 0.0f);
    EXPECT_FALSE(plain.isBold());
    EXPECT_TRUE(bold.isBold());

    // The outcome depends on the machine's installed fonts, so each case has its own expectations.
    if (juce::Font::findAllTypefaceNames().contains("Verdana"))
    {
        EXPECT_EQ(plain.getTypefaceName(), "Verdana");
    }
    else
    {
        // The embedded DejaVu Sans takes Verdana's place, with its true descent.
        EXPECT_EQ(plain.getTypefacePtr()->getName(), "DejaVu Sans");
        EXPECT_EQ(bold.getTypefacePtr()->getName(), "DejaVu Sans");
        EXPECT_TRUE(bold.getTypefacePtr()->getStyle().containsIgnoreCase("Bold"));
        EXPECT_GT(plain.getDescent(), 1.0f);
    }

    const auto letters = mwLettersFont(14.0f);
    EXPECT_EQ(letters.getTypefaceName(), mwVerdanaFont(14.0f).getTypefaceName());
    EXPECT_FLOAT_EQ(letters.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(letters.getExtraKerningFactor(), 0.08f);
}

TEST(Fonts, TextWidthCountsWhitespaceAndFeedsTheDivisionFields)
{
    const auto numbers = mwNumbersFont(14.0f);
    EXPECT_GT(mwTextWidth(numbers, "9"), 0.0f);
    // A trailing space must add width; measuring the ink alone would make both texts equally wide.
    EXPECT_GT(mwTextWidth(numbers, "9 "), mwTextWidth(numbers, "9"));
    EXPECT_GT(mwTextWidth(numbers, "99"), mwTextWidth(numbers, "9"));

    // The width is rounded up before the margin is added: a text 17.2 wide would give 18 + 6 = 24.
    EXPECT_EQ(syncFieldW(), (int) std::ceil(mwTextWidth(numbers, "99")) + 6);
    EXPECT_EQ(syncSlashW(), (int) std::ceil(mwTextWidth(mwLettersFont(14.0f), "/")) + 2);
    EXPECT_EQ(syncFieldW(), syncFieldW());
}
