#pragma once

// The version text of this build: shown in the top bar, passed to every update check and compared
// as a version number (year.month.patch).
inline constexpr const char* runningVersion = "2026.12.060";
