// Bytes from the update service, read as text: never more characters than bytes before the first
// zero byte, and the text is well-formed UTF-8 when written out.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/UpdateUtf8.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto text = updateUtf8(bytes);

    fuzzsupport::require((size_t) text.length() <= std::strlen(bytes.c_str()),
                         "no more characters than bytes before the first zero");
    fuzzsupport::require(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), (int) text.getNumBytesAsUTF8()),
                         "the text writes out as well-formed UTF-8");
    return 0;
}
