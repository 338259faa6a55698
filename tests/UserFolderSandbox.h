#pragma once

#include "TemporaryFolder.h"
#include "presets/UserFolders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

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

        // A process that ends through exit() (Xlib's handler for a lost display, for one) skips
        // main's destructors: the folder goes then too.
        path() = folder.getFullPathName().toStdString();
        std::atexit ([] { removeFolder(); });
    }

    ~UserFolderSandbox() { removeFolder(); }

    juce::File folder;

private:
    static std::string& path()
    {
        static std::string p;
        return p;
    }

    static void removeFolder()
    {
        if (! path().empty())
            juce::File (path()).deleteRecursively();

        path().clear();
    }
};
} // namespace vela::test
