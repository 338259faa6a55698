#include "presets/UserFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Processors scan the preset folder and write the window-size file: both go to a fresh
// folder, so no test reads a real user's default preset or touches their settings.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    const auto sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vela-render-tests", {}, false);
    sandbox.createDirectory();
    ::setenv (vela::presetFolderVariable, sandbox.getChildFile ("Presets").getFullPathName().toRawUTF8(), 1);
    ::setenv (vela::configFolderVariable, sandbox.getChildFile ("VelaSystem").getFullPathName().toRawUTF8(), 1);

    const int result = RUN_ALL_TESTS();
    sandbox.deleteRecursively();
    return result;
}
