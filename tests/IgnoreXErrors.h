#pragma once

#include <cstdlib>
#include <dlfcn.h>

namespace vela::test
{
/** A console program gets Xlib's default error handler, which ends the process on any X error;
    JUCE replaces it only inside its own applications. On a bare virtual display (no window
    manager) opening a dialog or a hosted editor raises such errors, so the tests install a
    handler that ignores them. Programs without a display never load Xlib. */
inline void installXErrorHandlerIfThereIsADisplay()
{
    struct XDisplay;
    struct XErrorEvent;
    using XErrorHandler = int (*) (XDisplay*, XErrorEvent*);

    if (std::getenv ("DISPLAY") == nullptr)
        return;

    if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (dlsym (xlib, "XSetErrorHandler")))
            setHandler ([] (XDisplay*, XErrorEvent*) { return 0; });
}
} // namespace vela::test
