#pragma once

// A fresh temporary HOME for the running process, so that nothing it does reads or writes the real
// user's settings, documents or plug-in folders.

#include <filesystem>

namespace testsupport
{

// Creates a new folder in the system's temporary folder and makes it HOME, with the XDG folders
// inside it and no documents folder of the user's own. Ends the process when no folder can be made.
// Call before anything reads the environment.
std::filesystem::path makeTemporaryHome();

} // namespace testsupport
