#pragma once

// Clean-up of the folders that a test makes in its temporary home, so that tests running one after
// another in the same process each start from an empty account.

#include <juce_core/juce_core.h>

namespace testsupport
{

// Deletes folder with its contents, then its parent when that is left empty (the documents or the
// configuration folder that the first write created).
inline void removeFolderAndEmptyParent(const juce::File& folder)
{
    folder.deleteRecursively();
    const auto parent = folder.getParentDirectory();
    if (parent.isDirectory() && parent.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
        parent.deleteFile();
}

} // namespace testsupport
