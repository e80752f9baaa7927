#pragma once

#include <cstdint>
#include <string>

namespace quor::ui::update
{

// The number by which version texts are ordered: "year.month.patch" with 4, 2 and 1 to 9 ASCII digits
// gives year * 100000000 + month * 1000000 + patch ("2026.12.060" is 202612000060); any other text
// gives -1. Pure; any thread.
std::int64_t parseVersionNumber(const std::string& text);

} // namespace quor::ui::update
