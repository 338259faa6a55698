#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    // Xlib's default error handler ends the process on any X error; on a bare virtual display
    // (no window manager) a hosted editor raises such errors, so they are ignored here.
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

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    installXErrorHandlerIfThereIsADisplay();

    // LV2 hosting scans ~/.lv2: point HOME at an empty folder so an installed copy of
    // the plug-in can never stand in for the one just built.
    const auto home = juce::File::createTempFile ("vela-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
