#include "processor/NumberText.h"

#include <climits>
#include <cstdint>
#include <limits>

namespace mottleweft::numberText
{
namespace
{

// What the framework's reader meets in text, found the way it walks it.
struct FloatingPointShape
{
    bool negative = false;
    bool exponentNegative = false;
    // Its int sum of the exponent and the digits beyond its 18 significant ones would overflow.
    bool exponentOverflows = false;
};

FloatingPointShape floatingPointShape(const juce::String& text)
{
    // The framework keeps 18 significant digits; each further one before the point adds one to the
    // exponent.
    constexpr int keptDigits = 18;

    FloatingPointShape shape;
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
    {
        shape.negative = *p == '-';
        ++p;
    }

    bool anyDigit = false;
    bool point = false;
    std::int64_t significantDigits = 0;
    std::int64_t extraExponent = 0;
    for (;; ++p)
    {
        if (p.isDigit())
        {
            anyDigit = true;
            if (point || significantDigits > 0 || *p != '0')
            {
                if (significantDigits < keptDigits)
                    ++significantDigits;
                else if (!point)
                    ++extraExponent;
            }
        }
        else if (!point && *p == '.')
            point = true;
        else
            break;
    }

    // Without a digit ("nan", "inf" and "." among such texts) the reader stops before an exponent.
    if (!anyDigit || (*p != 'e' && *p != 'E'))
        return shape;

    ++p;
    if (*p == '-' || *p == '+')
    {
        shape.exponentNegative = *p == '-';
        ++p;
    }

    std::int64_t exponent = 0;
    for (; p.isDigit(); ++p)
        exponent = juce::jmin(exponent * 10 + (*p - '0'), (std::int64_t) INT_MAX + 1);

    const auto total = shape.exponentNegative ? extraExponent - exponent : extraExponent + exponent;
    shape.exponentOverflows = exponent > INT_MAX || total > INT_MAX || total < INT_MIN;
    return shape;
}

} // namespace

double readDouble(const juce::String& text)
{
    const auto shape = floatingPointShape(text);
    if (!shape.exponentOverflows)
        return text.getDoubleValue();

    // An exponent of that length lies beyond every double: the number is an infinity or a zero.
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const double magnitude = shape.exponentNegative ? 0.0 : infinity;
    return shape.negative ? -magnitude : magnitude;
}

bool frameworkReadsSafely(const juce::String& text)
{
    return !floatingPointShape(text).exponentOverflows;
}

} // namespace mottleweft::numberText
