// vela_editor_host: the editor opened the way a DAW opens it, through JUCE's VST3 or LV2 hosting
// of the built binary, and the resident memory of the host process before and after.
//
//   vela_editor_host --format vst3|lv2 --bundle PATH [--uri URI] [--settle-ms N]
//
// Loads the plug-in at 48 kHz / 512, prepares it, lets the message loop settle, then opens the
// editor in a window of its own and runs the message loop for --settle-ms (1000) so that the
// plug-in draws it, and on until the resident memory has not changed for 300 ms (at most 5 s
// more, for a busy machine). Needs a display (xvfb-run on a headless machine). Prints one line:
//   RESULT label=editor_FORMAT rss_before_kib=.. rss_open_kib=.. added_rss_kib=.. create_ms=..
// create_ms is the time until the host has the editor and its window (the plug-in draws after).
#include "../../tests/IgnoreXErrors.h"
#include "../../tests/MessagePump.h"
#include "host/PluginHost.h"
#include "ResidentMemory.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace
{
double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
}
} // namespace

int main (int argc, char** argv)
{
    juce::String format, bundle, uri;
    int settleMs = 1000;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (a == "--format") format = next();
        else if (a == "--bundle") bundle = next();
        else if (a == "--uri") uri = next();
        else if (a == "--settle-ms") settleMs = juce::jmax (0, next().getIntValue());
        else
        {
            std::fprintf (stderr, "vela_editor_host: unknown option %s (see the top of tools/bench/EditorHost.cpp)\n", argv[i]);
            return 2;
        }
    }

    if ((format != "vst3" && format != "lv2") || bundle.isEmpty() || (format == "lv2" && uri.isEmpty()))
    {
        std::fprintf (stderr, "usage: vela_editor_host --format vst3|lv2 --bundle PATH [--uri URI] [--settle-ms N]\n");
        return 2;
    }

    vela::test::installXErrorHandlerIfThereIsADisplay();
    juce::ScopedJuceInitialiser_GUI gui;

    juce::AudioPluginFormatManager formats;
    juce::String error;
    auto plugin = velahost::loadPlugin (formats, format == "vst3" ? velahost::Format::vst3 : velahost::Format::lv2,
                                        juce::File (bundle), uri, 48000.0, 512, error);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "vela_editor_host: %s\n", error.toRawUTF8());
        return 1;
    }

    plugin->prepareToPlay (48000.0, 512);
    vela::test::pumpMessages (300);
    const double before = residentKiB();

    const double t0 = wallMs();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

    if (editor == nullptr)
    {
        std::fprintf (stderr, "vela_editor_host: the plug-in opened no editor\n");
        return 1;
    }

    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    const double createMs = wallMs() - t0;

    vela::test::pumpMessages (settleMs);
    double open = residentKiB();

    for (int steady = 0, step = 0; steady < 3 && step < 50; ++step)
    {
        vela::test::pumpMessages (100);
        const double now = residentKiB();
        steady = now == open ? steady + 1 : 0;
        open = now;
    }

    std::printf ("RESULT label=editor_%s rss_before_kib=%.0f rss_open_kib=%.0f added_rss_kib=%.0f create_ms=%.1f\n",
                 format.toRawUTF8(), before, open, open - before, createMs);

    editor->removeFromDesktop();
    editor.reset();
    plugin->releaseResources();
    plugin.reset();
    return 0;
}
