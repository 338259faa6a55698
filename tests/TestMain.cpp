#include "CrashBacktrace.h"
#include "IgnoreXErrors.h"
#include "UserFolderSandbox.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE is started once for the whole run, so parameter trees, timers and
// files behave as they do inside a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vela::test::printBacktraceOnCrash();
    vela::test::installXErrorHandlerIfThereIsADisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    vela::test::UserFolderSandbox sandbox ("vela-tests");

    return RUN_ALL_TESTS();
}
