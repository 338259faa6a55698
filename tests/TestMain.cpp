#include "presets/UserFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    // A console program gets Xlib's default error handler, which ends the process on any X
    // error; JUCE replaces it only inside its own applications. On a bare virtual display
    // (no window manager) opening a dialog window raises such errors, so the editor tests
    // install a handler that ignores them. Tests without a display never load Xlib.
    struct XDisplay;
    struct XErrorEvent;
    using XErrorHandler = int (*) (XDisplay*, XErrorEvent*);

    int ignoreXError (XDisplay*, XErrorEvent*) { return 0; }

    void installXErrorHandlerIfThereIsADisplay()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
            if (auto* setHandler = reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (dlsym (xlib, "XSetErrorHandler")))
                setHandler (ignoreXError);
    }
} // namespace

// JUCE is started once for the whole run, so parameter trees, timers and
// files behave as they do inside a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    installXErrorHandlerIfThereIsADisplay();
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
