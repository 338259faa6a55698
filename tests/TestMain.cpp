#include "presets/UserFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// JUCE is started once for the whole run, so parameter trees, timers and
// files behave as they do inside a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    // Every processor a test builds scans presets and writes the window-size file:
    // point both at a fresh folder so no test ever touches the real user's files.
    const auto sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("vela-tests", {}, false);
    sandbox.createDirectory();
    ::setenv (vela::presetFolderVariable, sandbox.getChildFile ("Presets").getFullPathName().toRawUTF8(), 1);
    ::setenv (vela::configFolderVariable, sandbox.getChildFile ("VelaSystem").getFullPathName().toRawUTF8(), 1);

    const int result = RUN_ALL_TESTS();
    sandbox.deleteRecursively();
    return result;
}
