// The body of an update server's answer, of any content: the releases decoded from it are newer
// than the running version and come newest first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/FuzzCheck.h"
#include "update/client/ResponseDecoder.h"
#include "update/client/VersionNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quor::ui::update;

    const std::string running = "2026.12.060";
    const auto releases = decodeResponse(std::string(reinterpret_cast<const char*>(data), size), running);

    auto previous = parseVersionNumber("9999.99.999999999");
    for (const auto& release : releases)
    {
        const auto number = parseVersionNumber(release.version);
        fuzzsupport::require(number > parseVersionNumber(running), "every release is newer than the running one");
        fuzzsupport::require(number <= previous, "the releases come newest first");
        previous = number;
    }
    return 0;
}
