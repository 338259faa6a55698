// vela_editor_host: the editor opened the way a DAW opens it, through JUCE's VST3 or LV2 hosting
// of the built binary, and the resident memory of the host process before and after, or the
// CPU time the open editor costs the process.
//
//   vela_editor_host --format vst3|lv2 --bundle PATH [--uri URI] [--settle-ms N]
//                    [--cpu-seconds S [--audio]]
//
// Loads the plug-in at 48 kHz / 512, prepares it, lets the message loop settle, then opens the
// editor in a window of its own and runs the message loop for --settle-ms (1000) so that the
// plug-in draws it, and on until the resident memory has not changed for 300 ms (at most 5 s
// more, for a busy machine). Needs a display (xvfb-run on a headless machine). Prints one line:
//   RESULT label=editor_FORMAT rss_before_kib=.. rss_open_kib=.. added_rss_kib=.. create_ms=..
// create_ms is the time until the host has the editor and its window (the plug-in draws after).
//
// With --cpu-seconds the memory is not measured: the message loop runs for S seconds, blocked
// between events as a host's loop is, first without the editor and then, once it has opened and
// settled, with it; CPU time over each is the cost. With --audio an
// audio thread runs the plug-in in real time over the bench signal (48 kHz / 512) with EF1 on the
// HPF and EF2 on the LPF at full amount and the master output at +12 dB, so that those two rings
// move and the limiter LED lights; the audio thread times itself. Prints, in percent of one core:
//   RESULT label=editor_cpu_idle|editor_cpu_audio seconds=.. process_pct=.. audio_pct=.. host_pct=..
//          loop_pct=.. loop_host_pct=.. editor_pct=..
// process_pct: the whole process with the editor open (getrusage), audio_pct the audio thread's
// own then, host_pct the process without the editor less its audio thread. loop_pct and
// loop_host_pct: the threads of the message loop (the main thread and JUCE's timer threads, see
// EditorCpu.h) with and without the editor. editor_pct = loop_pct - loop_host_pct: the editor's
// own increment, the audio thread not in it. The process's figures are not a measure of the
// editor: without an editor JUCE's VST3 wrapper runs the plug-in's messages on a thread of its
// own that wakes every millisecond (about 2 % of a core here), and opening the editor stops it.
#include "../../tests/IgnoreXErrors.h"
#include "../../tests/MessagePump.h"
#include "EditorCpu.h"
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
    double cpuSeconds = 0.0;
    bool withAudio = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (a == "--format") format = next();
        else if (a == "--bundle") bundle = next();
        else if (a == "--uri") uri = next();
        else if (a == "--settle-ms") settleMs = juce::jmax (0, next().getIntValue());
        else if (a == "--cpu-seconds") cpuSeconds = juce::jmax (0.0, next().getDoubleValue());
        else if (a == "--audio") withAudio = true;
        else
        {
            std::fprintf (stderr, "vela_editor_host: unknown option %s (see the top of tools/bench/EditorHost.cpp)\n", argv[i]);
            return 2;
        }
    }

    if ((format != "vst3" && format != "lv2") || bundle.isEmpty() || (format == "lv2" && uri.isEmpty()))
    {
        std::fprintf (stderr, "usage: vela_editor_host --format vst3|lv2 --bundle PATH [--uri URI] [--settle-ms N] [--cpu-seconds S [--audio]]\n");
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

    // For the CPU: the host's own loop (and the audio) without the editor first, to take away.
    std::unique_ptr<velabench::RealTimeAudio> audio;
    velabench::CpuShare withoutEditor;

    if (cpuSeconds > 0.0)
    {
        if (withAudio)
        {
            // EF1 opening the HPF and EF2 closing the LPF (from its open default) as far as they
            // go, both rings lit by default; the output driven into the limiter.
            for (const auto& [id, normalised] : { std::pair { "ov_vela_env1onoff", 1.0f }, { "ov_vela_env2onoff", 1.0f },
                                                  { "ov_vela_envsw", 0.0f }, { "ov_vela_amount", 1.0f },
                                                  { "ov_vela_amount2", 0.0f }, { "ov_vela_masterout", 1.0f } })
            {
                if (auto* parameter = velahost::findParameter (*plugin, id))
                    parameter->setValueNotifyingHost (normalised);
                else
                    std::fprintf (stderr, "vela_editor_host: no parameter %s\n", id);
            }

            audio = std::make_unique<velabench::RealTimeAudio> (*plugin, 48000.0, 512);
            vela::test::pumpMessages (1000);   // the followers under way
        }

        withoutEditor = velabench::measureMessageLoop (cpuSeconds, audio.get());
    }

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

    if (cpuSeconds > 0.0)
    {
        const auto withEditor = velabench::measureMessageLoop (cpuSeconds, audio.get());
        audio.reset();

        // The editor's share: the message loop's threads with it, less the same without it.
        const double host = withoutEditor.processPercent - withoutEditor.audioPercent;
        std::printf ("RESULT label=editor_cpu_%s seconds=%.1f process_pct=%.3f audio_pct=%.3f host_pct=%.3f"
                     " loop_pct=%.3f loop_host_pct=%.3f editor_pct=%.3f\n",
                     withAudio ? "audio" : "idle", cpuSeconds, withEditor.processPercent, withEditor.audioPercent, host,
                     withEditor.loopPercent, withoutEditor.loopPercent, withEditor.loopPercent - withoutEditor.loopPercent);
    }
    else
    {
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
    }

    editor->removeFromDesktop();
    editor.reset();
    plugin->releaseResources();
    plugin.reset();
    return 0;
}
