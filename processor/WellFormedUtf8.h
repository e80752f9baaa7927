#pragma once

#include <cstddef>

namespace mottleweft
{

// Whether the size bytes at text are well-formed UTF-8: no stray continuation bytes, overlong
// forms, surrogates, values above U+10FFFF or truncated sequences. A zero byte counts as a
// character. The framework's own check lets overlong forms and surrogates through, and its strings
// then count such text in bytes otherwise than they hold it. Any thread.
bool isWellFormedUtf8(const char* text, std::size_t size) noexcept;

} // namespace mottleweft
