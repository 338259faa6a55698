// vela_cost: in-process figures that the LV2 host cannot give.
//
//   vela_cost --setting NAME [--silence] [--passes N] [--block N]
//       the processor over the fixed 10 s signal (main and sidechain), ns per stereo frame
//   vela_cost --reference-os8x [--passes N] [--block N]
//       JUCE's 8x FIR oversampling round trip, twice per block (the yardstick for "HD")
//   vela_cost --construct N [--presets M]
//       N processors built in one process with M presets in the preset folder; the time,
//       and the heap one prepared instance holds
//   vela_cost --editor [--passes N]
//       time to create the editor and paint it once, the first time in the process (what a user
//       waits for) and again; the resident memory the first one added (needs a display)
//   vela_cost --setting NAME --dump OUT.f32
//       one pass of the output (raw float32, interleaved stereo) with a repeatable drift,
//       to check that an optimisation leaves the sound as it was
//   vela_cost --print-setting NAME     the setting as ID=VALUE lines (for the LV2 runs)
//
// Under valgrind, `--tool=callgrind --toggle-collect=vela_measured_pass` counts only the
// timed passes (use --passes 1).

#include "BenchSettings.h"
#include "BenchSignal.h"

#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"
#include "presets/UserFolders.h"
#include "ResidentMemory.h"

#include <juce_dsp/juce_dsp.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
double threadNs()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec * 1e9 + (double) ts.tv_nsec;
}

double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
}

size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Options
{
    juce::String setting, mode, dump;
    int passes = 5, block = 512, count = 50, presets = 20;
    bool silence = false;
};

/** Runs the signal through once; `settle` runs only its first second, untimed. */
using Pass = std::function<void (bool silence, bool settle)>;
} // namespace

// Kept out of line so callgrind can count exactly the timed passes.
extern "C" __attribute__ ((noinline)) void vela_measured_pass (const Pass* pass, bool silence)
{
    (*pass) (silence, false);
}

namespace
{
int timePasses (const Options& o, const juce::String& label, const Pass& pass, int frames)
{
    pass (o.silence, true); // applies the settings and lets everything settle

    std::vector<double> times;
    for (int p = 0; p < o.passes; ++p)
    {
        const double t0 = threadNs();
        vela_measured_pass (&pass, o.silence);
        times.push_back (threadNs() - t0);
    }

    std::sort (times.begin(), times.end());
    std::printf ("RESULT label=%s frames=%d block=%d passes=%d ns_min=%.3f ns_med=%.3f\n", label.toRawUTF8(), frames, o.block,
                 o.passes, times.front() / frames, times[times.size() / 2] / frames);
    return 0;
}

int runSetting (const Options& o)
{
    const auto* setting = velabench::findBenchSetting (o.setting.toStdString());

    if (setting == nullptr)
    {
        std::fprintf (stderr, "vela_cost: no setting '%s'; the settings:\n", o.setting.toRawUTF8());

        for (const auto& s : velabench::benchSettings())
            std::fprintf (stderr, "  %s  %s\n", s.name, s.description);

        return 2;
    }

    VelaProcessor processor;
    // Repeatable drift, so that two builds can be compared sample by sample (--dump).
    auto random = std::make_shared<juce::Random> (12345);
    auto clock = std::make_shared<juce::int64> (0);
    processor.getEngine().setDriftSources ([random] (int n) { return random->nextInt (n); }, [clock] { return *clock += 11; });

    for (const auto& [id, value] : setting->values)
        if (auto* param = processor.getValueTreeState().getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (value));

    processor.setRateAndBufferSizeDetails (velabench::signalRate, o.block);
    processor.prepareToPlay (velabench::signalRate, o.block);

    const auto signal = velabench::makeSignal();
    const int frames = signal.frames();
    juce::AudioBuffer<float> buffer (4, o.block);
    juce::MidiBuffer midi;

    const Pass pass = [&] (bool silence, bool settle)
    {
        const int end = settle ? juce::jmin (frames, (int) velabench::signalRate) : frames;

        for (int start = 0; start < end; start += o.block)
        {
            const int n = juce::jmin (o.block, end - start);
            buffer.setSize (4, n, false, false, true);

            for (int ch = 0; ch < 4; ++ch)
            {
                if (silence)
                    buffer.clear (ch, 0, n);
                else
                    buffer.copyFrom (ch, 0, (ch % 2 == 0 ? signal.left : signal.right).data() + start, n);
            }

            processor.processBlock (buffer, midi);
        }
    };

    if (o.dump.isNotEmpty())
    {
        // One pass from the prepared state, written as raw float32, interleaved stereo.
        juce::FileOutputStream out { juce::File (o.dump) };
        out.setPosition (0);
        out.truncate();

        for (int start = 0; start < frames; start += o.block)
        {
            const int n = juce::jmin (o.block, frames - start);
            buffer.setSize (4, n, false, false, true);

            for (int ch = 0; ch < 4; ++ch)
                buffer.copyFrom (ch, 0, (ch % 2 == 0 ? signal.left : signal.right).data() + start, n);

            processor.processBlock (buffer, midi);

            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    out.writeFloat (buffer.getSample (ch, i));
        }

        return out.getStatus().wasOk() ? 0 : 1;
    }

    return timePasses (o, "vela_" + o.setting + (o.silence ? "_silence" : ""), pass, frames);
}

int runOversamplingReference (const Options& o)
{
    using OS = juce::dsp::Oversampling<double>;
    OS first (2, 3, OS::filterHalfBandFIREquiripple, true, false), second (2, 3, OS::filterHalfBandFIREquiripple, true, false);

    for (auto* os : { &first, &second })
    {
        os->initProcessing ((size_t) o.block);
        os->reset();
    }

    const auto signal = velabench::makeSignal();
    const int frames = signal.frames();
    juce::AudioBuffer<double> buffer (2, o.block);

    const Pass pass = [&] (bool, bool settle)
    {
        const int end = settle ? juce::jmin (frames, (int) velabench::signalRate) : frames;

        for (int start = 0; start < end; start += o.block)
        {
            const int n = juce::jmin (o.block, end - start);

            for (int i = 0; i < n; ++i)
            {
                buffer.setSample (0, i, signal.left[(size_t) (start + i)]);
                buffer.setSample (1, i, signal.right[(size_t) (start + i)]);
            }

            juce::dsp::AudioBlock<double> block (buffer.getArrayOfWritePointers(), 2, (size_t) n);

            for (auto* os : { &first, &second })
            {
                os->processSamplesUp (block);
                os->processSamplesDown (block);
            }
        }
    };

    return timePasses (o, "juce_os8x_two_stages", pass, frames);
}

int runConstruction (const Options& o)
{
    // A preset folder like a user's: a default preset and more, all valid state blobs.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    ::setenv (vela::presetFolderVariable, folder.getFullPathName().toRawUTF8(), 1);
    ::setenv (vela::configFolderVariable, folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);

    {
        juce::MemoryBlock blob;
        VelaProcessor source;
        source.getStateInformation (blob);

        for (int i = 0; i < o.presets; ++i)
        {
            const auto name = i == 0 ? juce::String ("Default") : "Preset " + juce::String (i);
            folder.getChildFile (name + Globals::presetExtention).replaceWithData (blob.getData(), blob.getSize());
        }
    }

    // The heap one prepared instance holds.
    const size_t before = heapInUse();
    auto one = std::make_unique<VelaProcessor>();
    one->setRateAndBufferSizeDetails (velabench::signalRate, o.block);
    one->prepareToPlay (velabench::signalRate, o.block);
    const size_t after = heapInUse();
    one.reset();

    std::vector<std::unique_ptr<VelaProcessor>> instances;
    const double t0 = wallMs();

    for (int i = 0; i < o.count; ++i)
        instances.push_back (std::make_unique<VelaProcessor>());

    const double elapsed = wallMs() - t0;
    const int found = instances.empty() ? 0 : instances.front()->getPresetFiles().size();
    instances.clear();
    folder.deleteRecursively();

    std::printf ("RESULT label=construct instances=%d presets=%d presets_found=%d total_ms=%.1f per_instance_ms=%.2f heap_per_instance_kib=%.0f\n",
                 o.count, o.presets, found, elapsed, elapsed / juce::jmax (1, o.count), (double) (after - before) / 1024.0);
    return found == o.presets ? 0 : 1;
}

int runEditor (const Options& o)
{
    VelaProcessor processor;
    processor.setRateAndBufferSizeDetails (velabench::signalRate, o.block);
    processor.prepareToPlay (velabench::signalRate, o.block);

    std::vector<double> times;
    double firstMs = 0.0, residentBefore = 0.0, residentOpen = 0.0;

    for (int p = 0; p < o.passes + 1; ++p)
    {
        if (p == 0)
            residentBefore = residentKiB();

        const double t0 = wallMs();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

        if (editor == nullptr)
            return 1;

        // What the user waits for: the window built and drawn once. The first time in the
        // process also loads what every later one shares (the legend font).
        editor->setVisible (true);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const double elapsed = wallMs() - t0;

        if (p == 0)
        {
            firstMs = elapsed;
            residentOpen = residentKiB();
        }
        else
        {
            times.push_back (elapsed);
        }

        image = {};
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    std::sort (times.begin(), times.end());
    std::printf ("RESULT label=editor passes=%d first_open_ms=%.1f open_ms_min=%.1f open_ms_med=%.1f "
                 "rss_before_kib=%.0f rss_open_kib=%.0f added_rss_kib=%.0f\n",
                 o.passes, firstMs, times.front(), times[times.size() / 2], residentBefore, residentOpen,
                 residentOpen - residentBefore);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options o;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (a == "--setting") { o.mode = "setting"; o.setting = next(); }
        else if (a == "--print-setting") { o.mode = "print"; o.setting = next(); }
        else if (a == "--reference-os8x") o.mode = "reference";
        else if (a == "--construct") { o.mode = "construct"; o.count = juce::jmax (1, next().getIntValue()); }
        else if (a == "--editor") o.mode = "editor";
        else if (a == "--presets") o.presets = juce::jmax (1, next().getIntValue());
        else if (a == "--passes") o.passes = juce::jmax (1, next().getIntValue());
        else if (a == "--block") o.block = juce::jmax (1, next().getIntValue());
        else if (a == "--silence") o.silence = true;
        else if (a == "--dump") o.dump = next();
        else
        {
            std::fprintf (stderr, "vela_cost: unknown option %s (see the top of tools/bench/CostRun.cpp)\n", argv[i]);
            return 2;
        }
    }

    if (o.mode == "print")
    {
        const auto* setting = velabench::findBenchSetting (o.setting.toStdString());

        if (setting == nullptr)
            return 2;

        for (const auto& [id, value] : setting->values)
            std::printf ("%s=%g\n", id.c_str(), (double) value);

        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    if (o.mode == "setting") return runSetting (o);
    if (o.mode == "reference") return runOversamplingReference (o);
    if (o.mode == "construct") return runConstruction (o);
    if (o.mode == "editor") return runEditor (o);

    std::fprintf (stderr, "vela_cost: say what to measure (see the top of tools/bench/CostRun.cpp)\n");
    return 2;
}
