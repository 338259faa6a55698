#include "CrashBacktrace.h"
#include "IgnoreXErrors.h"
#include "UserFolderSandbox.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <optional>

namespace
{
// A death test's child is this binary run again; it dies by design without unwinding, so it
// must not make a sandbox folder of its own: the parent's reaches it through the environment.
bool isDeathTestChild (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;

    return false;
}
} // namespace

// JUCE is started once for the whole run, so parameter trees, timers and
// files behave as they do inside a host.
int main (int argc, char** argv)
{
    const bool deathTestChild = isDeathTestChild (argc, argv);
    ::testing::InitGoogleTest (&argc, argv);
    vela::test::printBacktraceOnCrash();
    vela::test::installXErrorHandlerIfThereIsADisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    std::optional<vela::test::UserFolderSandbox> sandbox;

    if (! deathTestChild)
        sandbox.emplace ("vela-tests");

    return RUN_ALL_TESTS();
}
