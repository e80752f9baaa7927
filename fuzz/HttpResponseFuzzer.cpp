// Everything a server may send back, taken apart as the HTTPS client takes it: the body it finds,
// chunked coding removed, is never longer than what came.

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/FuzzCheck.h"
#include "update/net/HttpParsing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    int status = 0;
    std::string body;
    if (quor::net::internal::parseHttp(raw, status, body))
        fuzzsupport::require(body.size() <= raw.size(), "the body is no longer than the response");
    return 0;
}
