// Release-note text of any content, cleaned up for display: the first two bytes give the longest
// the text may be, the rest is the text. The result is never longer than that and three dots.

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/FuzzCheck.h"
#include "update/service/TrimBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;

    const int maxLen = (data[0] << 8) | data[1];
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto shown = korrabupdate::trimBody(text, maxLen);

    fuzzsupport::require(shown.size() <= (size_t) maxLen + 3, "the text is cut to its length");
    return 0;
}
