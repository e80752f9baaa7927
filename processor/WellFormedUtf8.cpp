#include "processor/WellFormedUtf8.h"

namespace mottleweft
{
namespace
{

// The well-formed multi-byte sequences of UTF-8, by lead byte: their length and the range that the
// second byte must lie in (that range is what rules out overlong forms, surrogates and values above
// U+10FFFF); every further byte is a continuation byte 0x80 to 0xBF.
struct LeadByteRule
{
    unsigned char leadLow;
    unsigned char leadHigh;
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

constexpr LeadByteRule leadByteRules[] = {
    { 0xc2, 0xdf, 2, 0x80, 0xbf }, { 0xe0, 0xe0, 3, 0xa0, 0xbf }, { 0xe1, 0xec, 3, 0x80, 0xbf },
    { 0xed, 0xed, 3, 0x80, 0x9f }, { 0xee, 0xef, 3, 0x80, 0xbf }, { 0xf0, 0xf0, 4, 0x90, 0xbf },
    { 0xf1, 0xf3, 4, 0x80, 0xbf }, { 0xf4, 0xf4, 4, 0x80, 0x8f },
};

// Length of the well-formed sequence at the start of text, 0 when none starts there.
std::size_t sequenceLength(const unsigned char* text, std::size_t available) noexcept
{
    if (text[0] < 0x80)
        return 1;

    for (const auto& rule : leadByteRules)
    {
        if (text[0] < rule.leadLow || text[0] > rule.leadHigh)
            continue;
        if (available < rule.length || text[1] < rule.secondLow || text[1] > rule.secondHigh)
            return 0;
        for (std::size_t index = 2; index < rule.length; ++index)
            if (text[index] < 0x80 || text[index] > 0xbf)
                return 0;
        return rule.length;
    }
    return 0;
}

} // namespace

bool isWellFormedUtf8(const char* bytes, std::size_t size) noexcept
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t index = 0; index < size;)
    {
        const auto length = sequenceLength(text + index, size - index);
        if (length == 0)
            return false;
        index += length;
    }
    return true;
}

} // namespace mottleweft
