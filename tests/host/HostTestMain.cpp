#include "CrashBacktrace.h"
#include "IgnoreXErrors.h"
#include "StallWatchdog.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vela::test::printBacktraceOnCrash();
    vela::test::installXErrorHandlerIfThereIsADisplay();

    // LV2 hosting scans ~/.lv2: point HOME at an empty folder so an installed copy of
    // the plug-in can never stand in for the one just built.
    const auto home = vela::test::makeTemporaryFolder ("vela-host-home");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // An installed package's factory files stay out of the tests' preset folders.
    setenv ("VELA_FACTORY_DIR", home.getChildFile ("no-factory-files").getFullPathName().toRawUTF8(), 1);

    // Well inside CTest's timeout for a host test (300 s), so a hang prints every stack.
    vela::test::StallWatchdog watchdog (270);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
