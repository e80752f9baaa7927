#include "update/client/VersionNumber.h"

#include <string_view>

namespace quor::ui::update
{
namespace
{

// The value of a run of ASCII digits, or -1 when its length is outside [minDigits, maxDigits] or it
// holds anything else.
std::int64_t digitsValue(std::string_view digits, std::size_t minDigits, std::size_t maxDigits)
{
    if (digits.size() < minDigits || digits.size() > maxDigits)
        return -1;

    std::int64_t value = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::int64_t parseVersionNumber(const std::string& text)
{
    const std::string_view view(text);
    const auto firstDot = view.find('.');
    if (firstDot == std::string_view::npos)
        return -1;
    const auto secondDot = view.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || view.find('.', secondDot + 1) != std::string_view::npos)
        return -1;

    const auto year = digitsValue(view.substr(0, firstDot), 4, 4);
    const auto month = digitsValue(view.substr(firstDot + 1, secondDot - firstDot - 1), 2, 2);
    const auto patch = digitsValue(view.substr(secondDot + 1), 1, 9);
    if (year < 0 || month < 0 || patch < 0)
        return -1;

    // The month is not range-checked, and a patch of a million or more reaches into its place.
    return year * 100000000 + month * 1000000 + patch;
}

} // namespace quor::ui::update
