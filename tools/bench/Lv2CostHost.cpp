// vela_lv2_cost: runs one LV2 effect over the benchmark's fixed 10 s stereo signal in
// a plain lilv host and prints its processing cost per stereo frame. The same host runs
// the built plug-in and the peers it is compared with, so their figures are comparable.
//
//   vela_lv2_cost [options] PLUGIN_URI
//     --bundle DIR   load this bundle only (repeatable; default: every bundle on LV2_PATH)
//     --set SYM=VAL  an input control port, or a patch:writable parameter whose URI ends
//                    in ":SYM" (how JUCE plug-ins expose theirs), sent before the first pass
//     --block N      frames per run() call (512)
//     --passes N     timed passes over the signal (5); the figures are min and median
//     --silence      feed digital silence instead of the signal
//     --label TEXT   name printed in the result line
//
// A mono plug-in runs as two instances, one per side, so every figure is for stereo.
// Audio inputs beyond the first two (a sidechain) get the same signal as the main pair.
// Under valgrind, `--tool=callgrind --toggle-collect=vela_measured_pass` counts only the
// timed passes (use --passes 1).

#include "BenchSignal.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
// Size in bytes of every atom port buffer. The same figure is the forge's capacity and the
// sequenceSize option given to the plug-in, so all three agree.
constexpr std::uint32_t atomCapacity = 16384;

// URID map and unmap shared by every instance and the forge. A URI's ID is its 1-based position in
// list, so 0 is never handed out.
struct Uris
{
    std::vector<std::string> list;

    // Linear search, then append: the first URI mapped gets 1 and the second gets 2, and mapping
    // either again returns the same ID. Each lookup scans the whole list, which is why Host maps
    // its own URIDs once up front.
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == uri)
                return (LV2_URID) (i + 1);

        list.emplace_back (uri);
        return (LV2_URID) list.size();
    }

    static LV2_URID mapCallback (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Uris*> (h)->map (uri); }

    // Gives back the URI for an ID that map issued; 0, or any ID past the end of the list, yields
    // nullptr.
    static const char* unmapCallback (LV2_URID_Unmap_Handle h, LV2_URID id)
    {
        auto& self = *static_cast<Uris*> (h);
        return id >= 1 && id <= self.list.size() ? self.list[id - 1].c_str() : nullptr;
    }
};

// Per-instance state. responses holds worker replies produced while run() is executing; runBlock
// delivers them once run() has returned.
struct Instance
{
    LilvInstance* lilv = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    LV2_Worker_Schedule schedule {};
    std::vector<std::vector<std::uint8_t>> responses;
};

// Work is done at once on the calling thread: peers only use it while setting up.
LV2_Worker_Status respond (LV2_Worker_Respond_Handle h, uint32_t size, const void* data)
{
    // Copies the reply bytes so they outlive this call and can be handed back after run().
    auto& in = *static_cast<Instance*> (h);
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    in.responses.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

// Given to the plug-in as its schedule feature. There is no worker thread: work() runs at once,
// nested inside the plug-in's own call, and its replies are queued through respond. A plug-in with
// no worker interface gets an error status.
LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle h, uint32_t size, const void* data)
{
    auto& in = *static_cast<Instance*> (h);

    if (in.worker == nullptr)
        return LV2_WORKER_ERR_UNKNOWN;

    return in.worker->work (lilv_instance_get_handle (in.lilv), respond, &in, size, data);
}

// One patch:Set to send. key is the mapped URID of the parameter's full URI.
struct ParamSet
{
    LV2_URID key;
    float value;
};

// CPU time of the calling thread in nanoseconds, so time spent in other threads or while this
// thread is descheduled is not counted.
double threadNs()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec * 1e9 + (double) ts.tv_nsec;
}

// Owns the buffers the instances are connected to and drives them block by block. The connected
// pointers come from these vectors' data(), so none of them may be resized after connection.
struct Host
{
    const LilvPlugin* plugin = nullptr;
    std::vector<Instance> instances;
    std::uint32_t block = 512;
    const velabench::StereoSignal* input = nullptr;
    // Each side spans the whole signal. Every pass overwrites them, so after the timed loop they
    // hold the last pass's output.
    std::vector<float> outLeft, outRight;

    // Per instance: audio-in buffers, audio-out buffers, atom buffers.
    std::vector<std::vector<std::vector<float>>> audioIn, audioOut;
    std::vector<std::vector<std::vector<std::uint8_t>>> atomIn, atomOut;
    // controls is indexed by port index and backs every port that is not audio, atom or CV,
    // holding the defaults or --set values. zeros is one block of silence for the CV ports.
    std::vector<float> controls, zeros;
    // Settings from --set that did not match a control input. They are sent as patch:Set objects
    // in the first block only.
    std::vector<ParamSet> pendingParams;
    Uris* uris = nullptr;

    // URIDs are mapped once, as a real host does: mapping them for every block (the forge's
    // init maps about twenty) was counted against every plug-in measured here.
    LV2_Atom_Forge forge {};
    LV2_URID patchSet = 0, patchProperty = 0, patchValue = 0, atomChunk = 0;

    // The local map is read only during lv2_atom_forge_init, which keeps the URIDs it needs inside
    // forge.
    void mapUrids()
    {
        LV2_URID_Map map { uris, &Uris::mapCallback };
        lv2_atom_forge_init (&forge, &map);
        patchSet = uris->map (LV2_PATCH__Set);
        patchProperty = uris->map (LV2_PATCH__property);
        patchValue = uris->map (LV2_PATCH__value);
        atomChunk = uris->map (LV2_ATOM__Chunk);
    }

    // Rewrites instance k's atom buffers before each run(). Every input becomes a fresh sequence,
    // empty unless parameters are due. Every output is reset to an empty Chunk whose size tells
    // the plug-in how much room it has.
    void fillAtoms (size_t k, bool withParams)
    {
        // atomChunk is still 0 only until mapUrids has run, because map never returns 0.
        if (atomChunk == 0)
            mapUrids();

        for (size_t a = 0; a < atomIn[k].size(); ++a)
        {
            lv2_atom_forge_set_buffer (&forge, atomIn[k][a].data(), atomCapacity);
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);

            // Parameters go only to the first atom input, each as a patch:Set object at frame 0.
            if (withParams && a == 0)
            {
                for (const auto& p : pendingParams)
                {
                    LV2_Atom_Forge_Frame object;
                    lv2_atom_forge_frame_time (&forge, 0);
                    lv2_atom_forge_object (&forge, &object, 0, patchSet);
                    lv2_atom_forge_key (&forge, patchProperty);
                    lv2_atom_forge_urid (&forge, p.key);
                    lv2_atom_forge_key (&forge, patchValue);
                    lv2_atom_forge_float (&forge, p.value);
                    lv2_atom_forge_pop (&forge, &object);
                }
            }

            lv2_atom_forge_pop (&forge, &sequence);
        }

        // The reset is needed every block because the plug-in overwrites the header with the size
        // of what it wrote.
        for (auto& out : atomOut[k])
        {
            auto* atom = reinterpret_cast<LV2_Atom*> (out.data());
            atom->type = atomChunk;
            atom->size = atomCapacity - sizeof (LV2_Atom);
        }
    }

    // Feeds frames start to start + n of the signal, or silence, to each instance, runs it, and
    // copies its outputs into outLeft and outRight at the same offset.
    void runBlock (std::uint32_t start, std::uint32_t n, bool silence, bool withParams)
    {
        // Only a mono plug-in ever gets two instances, so the count alone tells the two modes
        // apart.
        const bool mono = instances.size() == 2;

        for (size_t k = 0; k < instances.size(); ++k)
        {
            for (size_t a = 0; a < audioIn[k].size(); ++a)
            {
                // Mono pairs take one side each; stereo inputs take L, R, L, R, ...
                const size_t side = mono ? k : a % 2;
                const auto& src = side == 0 ? input->left : input->right;

                // Only the first n samples are written. A short last block leaves the rest of the
                // buffer as it was, and the plug-in is not asked to read past n.
                if (silence)
                    std::fill (audioIn[k][a].begin(), audioIn[k][a].begin() + n, 0.0f);
                else
                    std::copy (src.begin() + start, src.begin() + start + n, audioIn[k][a].begin());
            }

            fillAtoms (k, withParams);
            lilv_instance_run (instances[k].lilv, n);

            auto& in = instances[k];
            // Work scheduled during run() has already run and queued its replies, so they are
            // delivered here and end_run follows. Replies only exist when a worker interface was
            // found, because scheduleWork refuses otherwise.
            for (auto& r : in.responses)
                in.worker->work_response (lilv_instance_get_handle (in.lilv), (uint32_t) r.size(), r.data());
            in.responses.clear();

            if (in.worker != nullptr && in.worker->end_run != nullptr)
                in.worker->end_run (lilv_instance_get_handle (in.lilv));

            // Only the first two audio outputs are kept. In mono mode instance 0 writes the left
            // side and instance 1 writes the right.
            for (size_t a = 0; a < audioOut[k].size() && a < 2; ++a)
            {
                const size_t side = mono ? k : a;
                auto& dst = side == 0 ? outLeft : outRight;
                std::copy (audioOut[k][a].begin(), audioOut[k][a].begin() + n, dst.begin() + start);
            }
        }
    }

    // Runs the signal in blocks of size block, stopping at maxFrames. For example, 1000 frames
    // with block 512 give runs of 512 and 488 frames. sendParams is cleared after the first block,
    // so settings are sent once per call.
    void pass (bool silence, bool sendParams, std::uint32_t maxFrames = 0xffffffffu)
    {
        const auto frames = std::min ((std::uint32_t) input->frames(), maxFrames);

        for (std::uint32_t start = 0; start < frames; start += block)
        {
            runBlock (start, std::min (block, frames - start), silence, sendParams);
            sendParams = false;
        }
    }
};
} // namespace

// Kept out of line so callgrind can count exactly the timed passes.
extern "C" __attribute__ ((noinline)) void vela_measured_pass (Host* host, bool silence)
{
    // extern "C" keeps the symbol unmangled, so the callgrind toggle can name it. Timed passes
    // never send parameters.
    host->pass (silence, false);
}

int main (int argc, char** argv)
{
    std::vector<std::string> bundles, sets;
    std::string uri, label;
    std::uint32_t block = 512;
    int passes = 5;
    bool silence = false;

    // Each option takes the next argument as its value. The first argument not starting with '-'
    // is the URI. A second such argument, or any unknown option, prints the usage and exits with
    // 2.
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        auto value = [&]() -> std::string
        {
            if (i + 1 >= argc)
            {
                std::fprintf (stderr, "vela_lv2_cost: %s needs a value\n", a.c_str());
                std::exit (2);
            }
            return argv[++i];
        };

        if (a == "--bundle") bundles.push_back (value());
        else if (a == "--set") sets.push_back (value());
        else if (a == "--block") block = (std::uint32_t) std::max (1, std::atoi (value().c_str()));
        else if (a == "--passes") passes = std::max (1, std::atoi (value().c_str()));
        else if (a == "--silence") silence = true;
        else if (a == "--label") label = value();
        else if (! a.empty() && a[0] != '-' && uri.empty()) uri = a;
        else
        {
            std::fprintf (stderr, "usage: vela_lv2_cost [--bundle DIR] [--set SYM=VAL] [--block N] [--passes N] [--silence] [--label L] URI\n");
            return 2;
        }
    }

    if (uri.empty())
    {
        std::fprintf (stderr, "vela_lv2_cost: no plug-in URI\n");
        return 2;
    }

    if (label.empty())
        label = uri;

    LilvWorld* world = lilv_world_new();

    // Without --bundle every installed bundle is loaded. Otherwise only the specifications, the
    // plug-in classes and the named bundles are loaded, so only plug-ins from those bundles can
    // match the URI.
    if (bundles.empty())
        lilv_world_load_all (world);
    else
    {
        lilv_world_load_specifications (world);
        lilv_world_load_plugin_classes (world);

        for (auto b : bundles)
        {
            // The bundle is passed to lilv as a directory URI, so a trailing slash is added when
            // it is missing.
            if (b.back() != '/')
                b += '/';
            LilvNode* node = lilv_new_file_uri (world, nullptr, b.c_str());
            lilv_world_load_bundle (world, node);
            lilv_node_free (node);
        }
    }

    LilvNode* uriNode = lilv_new_uri (world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "vela_lv2_cost: <%s> not found\n", uri.c_str());
        return 1;
    }

    // A single map serves every instance and the forge, so a URID means the same thing everywhere.
    Uris uris;
    LV2_URID_Map map { &uris, &Uris::mapCallback };
    LV2_URID_Unmap unmap { &uris, &Uris::unmapCallback };
    // The option values below are locals of main that options points to. They stay alive until the
    // instances are freed at the end.
    const float rate = (float) velabench::signalRate;
    const auto blockLength = (std::int32_t) block;
    const std::int32_t minLength = 1, sequenceSize = (std::int32_t) atomCapacity;
    const LV2_URID atomInt = uris.map (LV2_ATOM__Int), atomFloat = uris.map (LV2_ATOM__Float);
    // maxBlockLength and nominalBlockLength are the --block size. minBlockLength is 1 because the
    // last block of a pass may be shorter: 1000 frames in blocks of 512 end with 488. The final
    // entry, with key 0 and a null value, ends the list.
    LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &rate },
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), atomInt, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), atomInt, &minLength },
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (std::int32_t), atomInt, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__sequenceSize), sizeof (std::int32_t), atomInt, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri (world, LILV_URI_CONTROL_PORT);
    LilvNode* cvClass = lilv_new_uri (world, LILV_URI_CV_PORT);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);

    const std::uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts);
    // Ports without a default come back as NaN and are set to 0 below.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    int audioIns = 0, audioOuts = 0;
    for (std::uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        if (lilv_port_is_a (plugin, port, audioClass))
            (lilv_port_is_a (plugin, port, inputClass) ? audioIns : audioOuts)++;
    }

    // Both an audio input and an audio output are required; otherwise the tool exits with 1.
    if (audioIns < 1 || audioOuts < 1)
    {
        std::fprintf (stderr, "vela_lv2_cost: <%s> is not an audio effect\n", uri.c_str());
        return 1;
    }

    const auto signal = velabench::makeSignal();
    Host host;
    host.plugin = plugin;
    host.block = block;
    host.input = &signal;
    host.uris = &uris;
    host.outLeft.assign ((size_t) signal.frames(), 0.0f);
    host.outRight.assign ((size_t) signal.frames(), 0.0f);
    host.zeros.assign (block, 0.0f);
    host.controls.resize (numPorts);

    for (std::uint32_t p = 0; p < numPorts; ++p)
        host.controls[p] = std::isnan (defaults[p]) ? 0.0f : defaults[p];

    // Settings: control ports by symbol, else parameters by the end of their URI.
    for (const auto& s : sets)
    {
        // A setting without '=' is rejected. strtof turns a non-numeric value into 0.
        const auto eq = s.find ('=');
        if (eq == std::string::npos)
        {
            std::fprintf (stderr, "vela_lv2_cost: bad setting %s\n", s.c_str());
            return 2;
        }

        const std::string symbol = s.substr (0, eq);
        const float value = std::strtof (s.c_str() + eq + 1, nullptr);
        LilvNode* symbolNode = lilv_new_string (world, symbol.c_str());
        const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode);
        lilv_node_free (symbolNode);

        // A control input with that symbol takes the value directly. Otherwise the plug-in's
        // patch:writable parameters are searched.
        if (port != nullptr && lilv_port_is_a (plugin, port, controlClass) && lilv_port_is_a (plugin, port, inputClass))
        {
            host.controls[lilv_port_get_index (plugin, port)] = value;
            continue;
        }

        LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
        LilvNodes* params = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable, nullptr);
        bool found = false;

        LILV_FOREACH (nodes, it, params)
        {
            const std::string paramUri = lilv_node_as_uri (lilv_nodes_get (params, it));
            // The name is whatever follows the last ':', '#' or '/', so a URI such as urn:x:gain
            // matches --set gain. The first match wins.
            const auto cut = paramUri.find_last_of (":#/");

            if (cut != std::string::npos && paramUri.substr (cut + 1) == symbol)
            {
                host.pendingParams.push_back ({ uris.map (paramUri.c_str()), value });
                found = true;
                break;
            }
        }

        lilv_nodes_free (params);
        lilv_node_free (writable);

        if (! found)
        {
            std::fprintf (stderr, "vela_lv2_cost: <%s> has no control or parameter '%s'\n", uri.c_str(), symbol.c_str());
            return 2;
        }
    }

    // Only exactly one audio input and one audio output count as mono. Every other layout,
    // sidechain inputs included, runs as one instance.
    const bool mono = audioIns == 1 && audioOuts == 1;
    host.instances.resize (mono ? 2 : 1);
    host.audioIn.resize (host.instances.size());
    host.audioOut.resize (host.instances.size());
    host.atomIn.resize (host.instances.size());
    host.atomOut.resize (host.instances.size());

    // The features are rebuilt for each instance because schedule must point at that instance. &in
    // stays valid because instances is not resized after this point.
    for (size_t k = 0; k < host.instances.size(); ++k)
    {
        auto& in = host.instances[k];
        in.schedule = { &in, &scheduleWork };
        LV2_Feature mapFeature { LV2_URID__map, &map }, unmapFeature { LV2_URID__unmap, &unmap };
        LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
        LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        LV2_Feature scheduleFeature { LV2_WORKER__schedule, &in.schedule };
        const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, &scheduleFeature, nullptr };

        in.lilv = lilv_plugin_instantiate (plugin, velabench::signalRate, features);

        if (in.lilv == nullptr)
        {
            std::fprintf (stderr, "vela_lv2_cost: could not instantiate <%s>\n", uri.c_str());
            return 1;
        }

        // worker stays null when the plug-in has no worker interface; scheduleWork and runBlock
        // check for that.
        in.worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (in.lilv, LV2_WORKER__interface));

        // The first loop allocates one block-length buffer per audio port and one atomCapacity
        // buffer per atom port, in port order.
        for (std::uint32_t p = 0; p < numPorts; ++p)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);

            if (lilv_port_is_a (plugin, port, audioClass))
            {
                auto& list = isInput ? host.audioIn[k] : host.audioOut[k];
                list.emplace_back (block, 0.0f);
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                auto& list = isInput ? host.atomIn[k] : host.atomOut[k];
                list.emplace_back (atomCapacity, 0);
            }
        }

        // The second loop connects the ports. ai, ao, ti and to walk the lists in the same port
        // order, so the nth audio input port gets audioIn[k][n].
        size_t ai = 0, ao = 0, ti = 0, to = 0;
        for (std::uint32_t p = 0; p < numPorts; ++p)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            void* where = nullptr;

            if (lilv_port_is_a (plugin, port, audioClass))
                where = isInput ? host.audioIn[k][ai++].data() : host.audioOut[k][ao++].data();
            else if (lilv_port_is_a (plugin, port, atomClass))
                where = isInput ? host.atomIn[k][ti++].data() : host.atomOut[k][to++].data();
            else if (lilv_port_is_a (plugin, port, cvClass))
                where = host.zeros.data(); // modulation inputs at rest; outputs are not read
            else
                where = &host.controls[p]; // control outputs may share: nobody reads them

            lilv_instance_connect_port (in.lilv, p, where);
        }
    }

    // As a DAW's audio thread does.
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
    // Together with the line above, this flushes denormals on this thread before any processing,
    // so slow denormal arithmetic does not enter the figures.
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);

    for (auto& in : host.instances)
        lilv_instance_activate (in.lilv);

    // One untimed second sends the settings and lets everything settle.
    host.pass (silence, true, (std::uint32_t) velabench::signalRate);

    // Each pass covers the whole signal. times holds the thread CPU nanoseconds of each pass.
    std::vector<double> times;
    for (int p = 0; p < passes; ++p)
    {
        const double t0 = threadNs();
        vela_measured_pass (&host, silence);
        times.push_back (threadNs() - t0);
    }

    // After sorting, front() is the minimum and index size/2 is the median: with 5 passes that is
    // times[2], and with an even count it is the upper of the two middle values.
    std::sort (times.begin(), times.end());
    const double frames = signal.frames();
    long nonFinite = 0;
    double sum = 0.0;

    // The level and the non-finite check cover the output of the last timed pass.
    for (const auto* side : { &host.outLeft, &host.outRight })
        for (float v : *side)
        {
            if (! std::isfinite (v))
                ++nonFinite;
            else
                sum += (double) v * v;
        }

    // Non-finite samples add nothing to the sum but still count in 2 * frames. The 1e-30 keeps
    // log10 finite, so pure silence prints -600 dB.
    const double rms = std::sqrt (sum / (2.0 * frames));
    // Figures are per stereo frame: each pass time is divided by the signal's frame count, and in
    // mono mode that time already covers both instances.
    std::printf ("RESULT label=%s instances=%zu frames=%d block=%u passes=%d ns_min=%.3f ns_med=%.3f nonfinite=%ld rms_db=%.2f\n",
                 label.c_str(), host.instances.size(), signal.frames(), block, passes, times.front() / frames,
                 times[times.size() / 2] / frames, nonFinite, 20.0 * std::log10 (rms + 1e-30));

    for (auto& in : host.instances)
    {
        lilv_instance_deactivate (in.lilv);
        lilv_instance_free (in.lilv);
    }

    for (auto* node : { uriNode, audioClass, controlClass, cvClass, atomClass, inputClass })
        lilv_node_free (node);

    lilv_world_free (world);
    // The exit status is 1 whenever any output sample was NaN or infinite.
    return nonFinite == 0 ? 0 : 1;
}
