// Byte strings from the update service as text: well-formed UTF-8 decoded, anything else as Latin-1.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/UpdateUtf8.h"

namespace
{

// One row of the table: `what` names it in a failure message, and `expected` has one entry per
// character, not per byte.
struct Utf8Case
{
    const char* what;
    std::string bytes;
    std::vector<juce::juce_wchar> expected;
};

// Latin-1 reading of the bytes: one character per byte.
std::vector<juce::juce_wchar> latin1(const std::string& bytes)
{
    return { bytes.begin(), bytes.end() };
}

std::vector<juce::juce_wchar> charactersOf(const juce::String& text)
{
    std::vector<juce::juce_wchar> characters;
    // Steps by whole characters, so the four bytes of U+1F3B5 give one entry; an empty text gives
    // none.
    for (auto pointer = text.getCharPointer(); !pointer.isEmpty();)
        characters.push_back(pointer.getAndAdvance());
    return characters;
}

} // namespace

TEST(UpdateUtf8, DecodesWellFormedUtf8AndReadsAnythingElseAsLatin1)
{
    // A string built from the pointer alone would end at the first zero byte, so the size is
    // passed as well: 5 for two letters, a zero and two letters.
    const auto withZero = [](const char* text, std::size_t size) { return std::string(text, size); };
    // Limits are tried from both sides: ed 9f bf is U+D7FF and decodes, while ed a0 80 would be
    // U+D800 and is read byte by byte. Bytes after a zero do not count: c3 a9 00 ff gives just e9,
    // although ff never occurs in UTF-8.
    const Utf8Case cases[] = {
        { "empty", "", {} },
        { "ASCII", "v2027.01.001", latin1("v2027.01.001") },
        { "two-byte e acute", "caf\xc3\xa9", { 'c', 'a', 'f', 0xe9 } },
        { "lowest three-byte", "\xe0\xa0\x80", { 0x800 } },
        { "last before the surrogates", "\xed\x9f\xbf", { 0xd7ff } },
        { "first after the surrogates", "\xee\x80\x80", { 0xe000 } },
        { "four-byte", "\xf0\x9f\x8e\xb5", { 0x1f3b5 } },
        { "highest code point", "\xf4\x8f\xbf\xbf", { 0x10ffff } },
        { "lone Latin-1 e acute", "\xe9", { 0xe9 } },
        { "stray continuation byte", "a\x80", { 'a', 0x80 } },
        { "overlong two-byte slash", "\xc0\xaf", { 0xc0, 0xaf } },
        { "overlong three-byte", "\xe0\x9f\xbf", { 0xe0, 0x9f, 0xbf } },
        { "overlong four-byte", "\xf0\x8f\xbf\xbf", { 0xf0, 0x8f, 0xbf, 0xbf } },
        { "surrogate", "\xed\xa0\x80", { 0xed, 0xa0, 0x80 } },
        { "above U+10FFFF", "\xf4\x90\x80\x80", { 0xf4, 0x90, 0x80, 0x80 } },
        { "lead byte F5", "\xf5\x80\x80\x80", { 0xf5, 0x80, 0x80, 0x80 } },
        { "truncated at the end", "ab\xe2\x82", { 'a', 'b', 0xe2, 0x82 } },
        { "truncated by an ASCII byte", "\xe2\x82x", { 0xe2, 0x82, 'x' } },
        { "stops at a zero byte", withZero("ab\0cd", 5), { 'a', 'b' } },
        { "zero byte hides a bad tail", withZero("\xc3\xa9\0\xff", 4), { 0xe9 } },
        { "Latin-1 stops at a zero byte", withZero("\xe9\0z", 3), { 0xe9 } },
    };

    for (const auto& testCase : cases)
    {
        // EXPECT_EQ does not end the test, so the rows after a failing one still run.
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(charactersOf(updateUtf8(testCase.bytes)), testCase.expected);
    }
}
