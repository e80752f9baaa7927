#pragma once

// For fuzz targets whose reader touches the user's folders (documents, settings): the process runs
// with a temporary HOME of its own, removed when the process ends.

namespace fuzzsupport
{

// Makes HOME a fresh temporary folder for the rest of the process. Call once, from
// LLVMFuzzerInitialize, before anything reads the environment.
void useTemporaryHome();

} // namespace fuzzsupport
