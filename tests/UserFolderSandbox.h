#pragma once

#include "TemporaryFolder.h"
#include "presets/UserFolders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vela::test
{
/** Every processor a test builds scans presets and writes the window-size file, and every editor
    looks for the user guides: all three go to a fresh folder for the life of this object, so no
    test reads or touches a real user's files. */
struct UserFolderSandbox
{
    explicit UserFolderSandbox (const char* name)
        : folder (makeTemporaryFolder (name))
    {
        ::setenv (presetFolderVariable, folder.getChildFile ("Presets").getFullPathName().toRawUTF8(), 1);
        ::setenv (configFolderVariable, folder.getChildFile ("VelaSystem").getFullPathName().toRawUTF8(), 1);
        ::setenv (guideFolderVariable, folder.getChildFile ("User Guides").getFullPathName().toRawUTF8(), 1);
    }

    ~UserFolderSandbox() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace vela::test
