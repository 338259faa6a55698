/*
 * Runs every test with JUCE initialised and a UserFolderSandbox named "vela-render-tests" alive
 * throughout.
 */
#include "UserFolderSandbox.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    vela::test::UserFolderSandbox sandbox ("vela-render-tests");

    return RUN_ALL_TESTS();
}
