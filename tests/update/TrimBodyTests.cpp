/*
 * Feeds fixed texts to trimBody and compares the whole result. The table covers the clean-up,
 * namely tags, control bytes, blanks and line breaks, with a limit too large to matter. The later
 * tests use small limits to pin down where a text is cut: at a word break if one lies late enough,
 * otherwise at a character boundary, with three dots added.
 */
#include <string>

#include <gtest/gtest.h>

#include "update/service/TrimBody.h"

using korrabupdate::trimBody;

// A tag opens where a letter, a slash or an exclamation mark follows the less-than sign, and it
// ends at the next greater-than sign. Before a space, a digit, a high byte or the end of the text
// the sign is plain text. Runs of blank lines shrink to one, so five line feeds become two.
TEST(TrimBody, TableOfTexts)
{
    const struct
    {
        const char* name;
        // A std::string rather than a char pointer, because one case holds a zero byte: its length
        // of 8 counts seven written bytes and the literal's terminator.
        std::string text;
        std::string expected;
    } cases[] = {
        { "paragraphs", "<p>Hello   world\t</p>\r\n\r\n\r\nBye", "Hello world\n\nBye" },
        { "leadingBlankLinesAndSpaces", "\n\n  \n   First line", "First line" },
        { "onlyMarkup", "<div><br/><!-- nothing --></div>", "" },
        { "empty", "", "" },
        { "loneCarriageReturnBreaksLine", "one\rtwo", "one\ntwo" },
        { "carriageReturnInsideTagBreaksLine", "one<span\r>two", "one\ntwo" },
        { "carriageReturnLineFeedInsideTag", "one<span\r\n>two", "onetwo" },
        { "controlBytesVanish", std::string("a\x01\x1b" "b\x7f" "c\x0b", 8), "ab\x7f" "c" },
        { "spacesAroundLineBreaks", "a   \n   b  ", "a\nb" },
        { "blankLinesCollapse", "a\n\n\n\n\nb\n \n \nc", "a\n\nb\n\nc" },
        { "tabsAreSpaces", "a\t\tb", "a b" },
        { "lessThanBeforeSpaceStays", "a < b", "a < b" },
        { "lessThanBeforeDigitStays", "1<2 and x>0", "1<2 and x>0" },
        { "lessThanAtEndStays", "a<", "a<" },
        { "doubledLessThan", "<<b>x", "<x" },
        { "closingAndSelfClosingTags", "<b>bold</b> and<br/>break", "bold andbreak" },
        { "declarationAndComment", "<!DOCTYPE html><!-- note -->Text", "Text" },
        { "lessThanInsideOpenTagKeepsItOpen", "<a <1> b>c", "b>c" },
        { "unclosedTagSwallowsRest", "keep <b never closed", "keep" },
        { "highByteAfterLessThanIsNoLetter", "x<\xE9t\xE9>y", "x<\xE9t\xE9>y" },
        { "utf8PassesUnchanged", "caf\xC3\xA9 \xE2\x82\xAC 5", "caf\xC3\xA9 \xE2\x82\xAC 5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The limit of 8000 is longer than each text, so no case here is cut.
        EXPECT_EQ(trimBody(c.text, 8000), c.expected);
    }
}

TEST(TrimBody, LongTextIsCutAtTheLastWordBreakInItsSecondHalf)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "abcdefghi ";
    ASSERT_EQ(text.size(), 300u);

    // The last space at or before byte 120 is at 119, past half the limit.
    const auto result = trimBody(text, 120);
    EXPECT_EQ(result, text.substr(0, 119) + "...");
    // The limit does not count the dots: 120 plus 3 is the most a result may have, and this one
    // has 119 + 3 = 122.
    EXPECT_LE(result.size(), 123u);
}

TEST(TrimBody, WordBreakInTheFirstHalfIsIgnored)
{
    // The lone space is at byte 1, before the half-way mark of 60. Cutting there would lose nearly
    // everything, so the text is cut at 120 instead: 2 bytes plus 118 letters.
    const auto text = "a " + std::string(298, 'b');
    EXPECT_EQ(trimBody(text, 120), "a " + std::string(118, 'b') + "...");
}

TEST(TrimBody, TextWithoutBreaksIsCutOnACharacterBoundary)
{
    EXPECT_EQ(trimBody(std::string(300, 'x'), 120), std::string(120, 'x') + "...");

    // One hundred characters of three bytes each, so a boundary falls on every multiple of three.
    std::string euros;
    for (int i = 0; i < 100; ++i)
        euros += "\xE2\x82\xAC";
    // Bytes 120 to 122 are one character: a limit of 121 or 122 keeps only the 40 before it.
    EXPECT_EQ(trimBody(euros, 120), euros.substr(0, 120) + "...");
    EXPECT_EQ(trimBody(euros, 121), euros.substr(0, 120) + "...");
    EXPECT_EQ(trimBody(euros, 122), euros.substr(0, 120) + "...");
    // 123 is 41 * 3, so one more whole character fits.
    EXPECT_EQ(trimBody(euros, 123), euros.substr(0, 123) + "...");
}

TEST(TrimBody, TextOfExactlyTheLimitIsKeptWhole)
{
    EXPECT_EQ(trimBody(std::string(120, 'x'), 120), std::string(120, 'x'));
    // The limit applies to the text after the tags are gone: 127 bytes go in, 120 remain, and no
    // dots are added.
    EXPECT_EQ(trimBody("<b>" + std::string(120, 'x') + "</b>", 120), std::string(120, 'x'));
}

// The line feed is at byte 8, in the second half of the limit of 10, so the eight letters are
// followed directly by the dots.
TEST(TrimBody, BlanksBeforeTheCutAreRemoved)
{
    // Cut at byte 10, a space; the line feed and space before it go too.
    EXPECT_EQ(trimBody("aaaaaaaa\n bbbbbbbbbbbbbbbbbbbb", 10), "aaaaaaaa...");
}
