#pragma once

// The files an editor leaves in the temporary home: the settings file and the presets folder.

#include "editor/PresetManager.h"
#include "processor/GlobalUiSettings.h"
#include "support/TestFolders.h"

namespace mwtest
{

// Removes the settings file's folder and the presets folder, each with its parent when that is
// left empty, so that the next test starts from an empty account.
inline void removeEditorUserFiles()
{
    testsupport::removeFolderAndEmptyParent(GlobalUiSettings::settingsFile().getParentDirectory());
    testsupport::removeFolderAndEmptyParent(PresetManager::userPresetsDir().getParentDirectory());
}

} // namespace mwtest
