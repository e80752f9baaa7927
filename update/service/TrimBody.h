#pragma once

#include <string>

namespace korrabupdate
{

// Release-note text from the server as plain text for display: markup and control bytes removed,
// blank runs collapsed, and, past maxLen bytes (not negative), cut on a UTF-8 character boundary,
// preferably at a word break, followed by "...". Pure; any thread.
std::string trimBody(const std::string& text, int maxLen);

} // namespace korrabupdate
