// A chunked body of any content: the data taken out of it is never longer than the body, and what
// was already in the output stays in front of it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/FuzzCheck.h"
#include "update/net/HttpParsing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string before = "kept";
    std::string out = before;
    quor::net::internal::dechunk(in, out);

    fuzzsupport::require(out.compare(0, before.size(), before) == 0, "the output is appended to");
    fuzzsupport::require(out.size() - before.size() <= in.size(), "the data is no longer than the body");
    return 0;
}
