// A small LV2 host on lilv, the reference host library: loads the built bundle, sets
// parameters through patch:Set messages on the control port, processes audio, and reads
// what the plug-in tells the host (patch:Set messages on its output) after instantiation
// and after a state restore. Exit code 0 means every check passed.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// Maps each URI to its 1-based index in uris, so the first URI gets 1 and 0 is never handed out;
// the same object serves as the handle for both urid:map and urid:unmap.
struct UridMap
{
    std::vector<std::string> uris;

    // Searches every URI seen so far; an unseen one is appended and gets the new size, so the
    // third distinct URI gets 3, and mapping it again returns 3.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);

        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) (i + 1);

        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }

    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& self = *static_cast<UridMap*> (handle);
        // The inverse of map: any URID outside 1..size, including 0, gives nullptr instead of
        // indexing out of range.
        return urid >= 1 && urid <= self.uris.size() ? self.uris[urid - 1].c_str() : nullptr;
    }
};

// Counts failed checks over the whole run; both main's last line and its exit code come from it.
int failures = 0;

// Prints every check, passed or not, so the log shows each step; a failure is counted but never
// stops the run.
void check (bool ok, const std::string& what)
{
    std::printf ("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failures += ok ? 0 : 1;
}

constexpr uint32_t blockSize = 256;
constexpr double rate = 48000.0;
// Byte size of each atom port buffer; run tells the plug-in that its usable output space is this
// minus the atom header.
constexpr uint32_t atomCapacity = 16384;

/** One instance with its own port buffers. */
struct Instance
{
    LilvInstance* lilv = nullptr;
    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<float*> inputs, outputs;
    std::vector<float> controls;
    // The plug-in keeps pointers to these buffers once they are connected, so an Instance must
    // stay where it is after instantiate; the 8-byte alignment suits LV2 atoms.
    alignas (8) uint8_t atomIn[atomCapacity];
    alignas (8) uint8_t atomOut[atomCapacity];
};

struct Host
{
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::string pluginUri;
    UridMap uridMap;
    // Both features carry uridMap as their handle, and the static callbacks cast it back, so host
    // must outlive every instance using them.
    LV2_URID_Map map { &uridMap, &UridMap::map };
    LV2_URID_Unmap unmap { &uridMap, &UridMap::unmap };
    LV2_Atom_Forge forge;

    // Maps through the same feature the plug-in receives, so the host's URIDs and the plug-in's
    // agree.
    LV2_URID urid (const char* uri) { return map.map (map.handle, uri); }

    /** Every parameter the bundle declares (patch:writable), with its lv2:default. */
    std::map<LV2_URID, float> declaredDefaults()
    {
        std::map<LV2_URID, float> result;
        LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
        LilvNode* defaultKey = lilv_new_uri (world, "http://lv2plug.in/ns/lv2core#default");
        // Every subject the plug-in's URI names through patch:writable, read from the loaded
        // bundle data rather than from any instance.
        LilvNodes* parameters = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable, nullptr);

        LILV_FOREACH (nodes, i, parameters)
        {
            const LilvNode* parameter = lilv_nodes_get (parameters, i);
            LilvNode* def = lilv_world_get (world, parameter, defaultKey, nullptr);
            // A parameter without lv2:default is stored as NAN; a difference with NAN never
            // exceeds checkAnnouncement's tolerance, so such a parameter is checked only for being
            // announced.
            result[urid (lilv_node_as_uri (parameter))] = def != nullptr ? lilv_node_as_float (def) : NAN;
            lilv_node_free (def);
        }

        lilv_nodes_free (parameters);
        lilv_node_free (defaultKey);
        lilv_node_free (writable);
        return result;
    }

    /** The patch:Set messages a block's output holds: property -> float value. */
    std::map<LV2_URID, float> readPatchSets (const Instance& instance)
    {
        std::map<LV2_URID, float> result;
        // Reads what the plug-in wrote during the last run; the next run overwrites it.
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (instance.atomOut);
        const LV2_URID set = urid (LV2_PATCH__Set), property = urid (LV2_PATCH__property),
                       value = urid (LV2_PATCH__value), atomObject = urid (LV2_ATOM__Object),
                       atomFloat = urid (LV2_ATOM__Float), atomUrid = urid (LV2_ATOM__URID);

        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            if (event->body.type != atomObject)
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (object->body.otype != set)
                continue;

            const LV2_Atom* key = nullptr;
            const LV2_Atom* number = nullptr;
            lv2_atom_object_get (object, property, &key, value, &number, 0);

            // Only a patch:Set whose property is a URID and whose value is a Float is kept; if one
            // block sets a property twice, the later message wins.
            if (key != nullptr && number != nullptr && key->type == atomUrid && number->type == atomFloat)
                result[reinterpret_cast<const LV2_Atom_URID*> (key)->body] = reinterpret_cast<const LV2_Atom_Float*> (number)->body;
        }

        return result;
    }

    /** Writes the input sequence (the given parameter settings as patch:Set) and runs a block. */
    void run (Instance& instance, const std::vector<std::pair<std::string, float>>& settings, double& phase)
    {
        // Every audio input, the sidechain included, gets the same 440 Hz sine at 0.25; the caller
        // carries phase, so the tone continues without a jump across blocks and across instances.
        for (uint32_t i = 0; i < blockSize; ++i, phase += 440.0 / rate)
            for (auto* in : instance.inputs)
                in[i] = (float) (0.25 * std::sin (2.0 * M_PI * phase));

        // Each run rebuilds the input sequence from the start of atomIn, so settings from an
        // earlier block are not sent again.
        lv2_atom_forge_set_buffer (&forge, instance.atomIn, sizeof (instance.atomIn));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        for (const auto& [id, value] : settings)
        {
            // Every message is stamped at frame 0, so all settings take effect from the block's
            // first sample.
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            // A parameter's property URI is the plug-in URI, a colon and the id; main builds its
            // expected keys the same way.
            lv2_atom_forge_urid (&forge, urid ((pluginUri + ":" + id).c_str()));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }

        lv2_atom_forge_pop (&forge, &sequence);

        // Marks the output port as an empty Chunk that states the space the plug-in may fill, as
        // an LV2 output sequence expects before each run; without this the plug-in has no room to
        // write its messages.
        auto* out = reinterpret_cast<LV2_Atom*> (instance.atomOut);
        out->type = urid (LV2_ATOM__Chunk);
        out->size = atomCapacity - sizeof (LV2_Atom);

        lilv_instance_run (instance.lilv, blockSize);
    }

    bool instantiate (Instance& instance, const LV2_Feature* const* features)
    {
        // A null result means the plug-in refused to instantiate, for example over a missing
        // required feature, and then no port is connected.
        instance.lilv = lilv_plugin_instantiate (plugin, rate, features);

        if (instance.lilv == nullptr)
            return false;

        LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
        LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);
        LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* controlClass = lilv_new_uri (world, LILV_URI_CONTROL_PORT);

        const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
        // Sized for every port before any is connected, so the &controls[i] pointers given to the
        // plug-in never move; the audio lists are reserved for the same reason.
        instance.controls.assign (numPorts, 0.0f);
        instance.audioIn.reserve (numPorts);
        instance.audioOut.reserve (numPorts);

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            // A port that is neither audio, atom nor control is left unconnected.
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);

            if (lilv_port_is_a (plugin, port, audioClass))
            {
                auto& list = isInput ? instance.audioIn : instance.audioOut;
                list.emplace_back (blockSize, 0.0f);
                lilv_instance_connect_port (instance.lilv, i, list.back().data());
                (isInput ? instance.inputs : instance.outputs).push_back (list.back().data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                lilv_instance_connect_port (instance.lilv, i, isInput ? instance.atomIn : instance.atomOut);
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                LilvNode* def = nullptr;
                lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
                // A control port starts at its declared default, or at 0 when the bundle gives
                // none.
                instance.controls[i] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
                lilv_node_free (def);
                lilv_instance_connect_port (instance.lilv, i, &instance.controls[i]);
            }
        }

        for (auto* node : { audioClass, inputClass, atomClass, controlClass })
            lilv_node_free (node);

        return true;
    }
};

/** The announced values cover every declared parameter and equal the expected ones. */
void checkAnnouncement (const std::map<LV2_URID, float>& announced,
                        const std::map<LV2_URID, float>& expected,
                        Host& host,
                        const std::string& when)
{
    int missing = 0, wrong = 0;

    for (const auto& [key, value] : expected)
    {
        const auto found = announced.find (key);

        if (found == announced.end())
        {
            ++missing;
            continue;
        }

        // The tolerance is relative above magnitude 1 and absolute below it: 1000 may be off by
        // 0.1, while 0.5 may be off by 0.0001.
        if (std::abs (found->second - value) > 1e-4f * std::max (1.0f, std::abs (value)))
        {
            ++wrong;
            std::printf ("  %s: announced %g, expected %g\n", host.unmap.unmap (host.unmap.handle, key), found->second, value);
        }
    }

    // Counts only the expected parameters that were found; announced properties missing from
    // expected are ignored.
    check (missing == 0, when + ": every parameter's value announced (" + std::to_string (expected.size() - missing) + " of "
                             + std::to_string (expected.size()) + ")");
    check (wrong == 0, when + ": the announced values are the plug-in's");
}

// Port-value callback for saving state: it gives no value for any port, so the host adds no port
// values to the saved state.
const void* noPortValue (const char*, void*, uint32_t* size, uint32_t* type)
{
    *size = 0;
    *type = 0;
    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 marks a usage error and keeps it apart from 1, which means failed checks.
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s BUNDLE_DIR PLUGIN_URI\n", argv[0]);
        return 2;
    }

    std::string bundle = argv[1];
    // lilv loads a bundle from a directory URI ending in a slash, so one is added when the
    // argument lacks it.
    if (bundle.back() != '/')
        bundle += '/';

    Host host;
    host.pluginUri = argv[2];
    host.world = lilv_world_new();
    LilvNode* bundleNode = lilv_new_file_uri (host.world, nullptr, bundle.c_str());
    lilv_world_load_bundle (host.world, bundleNode);

    LilvNode* uriNode = lilv_new_uri (host.world, host.pluginUri.c_str());
    host.plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (host.world), uriNode);
    // Every later step needs the plug-in, so a missing one ends the run at once with exit code 1.
    check (host.plugin != nullptr, "plug-in found by its absolute URI");

    if (host.plugin == nullptr)
        return 1;

    // The forge must share the plug-in's map, so the URIDs in the written messages mean the same
    // thing to both sides.
    lv2_atom_forge_init (&host.forge, &host.map);

    const LV2_URID atomInt = host.urid (LV2_ATOM__Int);
    const int32_t blockLength = (int32_t) blockSize;
    const int32_t minLength = 1;

    // Both block-length bounds are given as Int atoms, and the all-zero entry ends the array as
    // the options interface requires.
    LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, host.urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, host.urid (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &minLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    LV2_Feature mapFeature { LV2_URID__map, &host.map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &host.unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    // Carries no data; together with the options it promises that no run is longer than 256
    // frames, which run keeps.
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Null-terminated; the same list is used to instantiate, save and restore.
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    Instance first;
    check (host.instantiate (first, features), "instantiated with urid:map, options and boundedBlockLength");

    if (first.lilv == nullptr)
        return 1;

    check (first.inputs.size() == 4, "four audio inputs: main and sidechain");
    check (first.outputs.size() == 2, "two audio outputs");

    const auto defaults = host.declaredDefaults();
    // The plug-in must declare 56 writable parameters, and these defaults are what the first
    // announcement is checked against.
    check (defaults.size() == 56, "the bundle declares 56 parameters (" + std::to_string (defaults.size()) + ")");

    // Activated before the first run, as LV2 requires.
    lilv_instance_activate (first.lilv);
    double phase = 0.0;

    // A new instance tells the host where it starts, before the host has set anything.
    host.run (first, {}, phase);
    // The empty run sends no messages, so every patch:Set in this first block is the plug-in's own
    // announcement, and it must match every declared default.
    checkAnnouncement (host.readPatchSets (first), defaults, host, "after instantiation");

    // The effect switched off and the wet phase flipped through patch:Set.
    bool finite = true;
    bool inverted = true;

    for (int block = 0; block < 16; ++block)
    {
        // The two settings go only with the first of 16 blocks; the later blocks run empty, which
        // shows the values stay set.
        if (block == 0)
            host.run (first, { { "ov_vela_onoff", 0.0f }, { "ov_vela_wphase", 1.0f } }, phase);
        else
            host.run (first, {}, phase);

        for (auto* out : first.outputs)
            for (uint32_t i = 0; i < blockSize; ++i)
            {
                // A single non-finite sample in any block fails the finite check for the whole
                // run.
                finite = finite && std::isfinite (out[i]);

                // After the one-block fade the bypassed, phase-flipped signal is the inverted input.
                if (block >= 4)
                    inverted = inverted && std::abs (out[i] + first.inputs[0][i]) < 1e-6f;
            }
    }

    check (finite, "output finite");
    check (inverted, "patch:Set messages reached the parameters (bypassed output is phase-flipped)");

    // A state with values away from the defaults, restored into a second, fresh instance.
    const std::vector<std::pair<std::string, float>> settings = {
        { "ov_vela_hcut", 1000.0f }, { "ov_vela_hcslope", 1.0f }, { "ov_vela_os", 1.0f }, { "ov_vela_lcut", 120.0f },
    };
    // This block carries the new settings, so the first instance holds them before its state is
    // saved.
    host.run (first, settings, phase);

    // The expected values after all settings: the declared defaults, overridden by the two earlier
    // settings and the four just sent, keyed as run builds property URIs.
    auto expected = defaults;
    expected[host.urid ((host.pluginUri + ":ov_vela_onoff").c_str())] = 0.0f;
    expected[host.urid ((host.pluginUri + ":ov_vela_wphase").c_str())] = 1.0f;

    for (const auto& [id, value] : settings)
        expected[host.urid ((host.pluginUri + ":" + id).c_str())] = value;

    // Taken from the live instance through the plug-in's own state interface; no directories are
    // given, and noPortValue adds no port values.
    LilvState* state = lilv_state_new_from_instance (host.plugin, first.lilv, &host.map, nullptr, nullptr, nullptr,
                                                     nullptr, noPortValue, nullptr, 0, features);
    check (state != nullptr, "state saved from the first instance");

    Instance second;
    check (host.instantiate (second, features), "second instance");

    if (state != nullptr && second.lilv != nullptr)
    {
        lilv_instance_activate (second.lilv);
        // One block runs on the fresh instance before the restore, so its start-up announcement is
        // used up and the check below sees only what follows the restore.
        host.run (second, {}, phase);

        // The restore happens between runs, so any announcement it causes shows up in the next
        // block's output.
        lilv_state_restore (state, second.lilv, nullptr, nullptr, 0, features);
        host.run (second, {}, phase);
        checkAnnouncement (host.readPatchSets (second), expected, host, "after a state restore");

        // Restoring the same state again moves nothing, and still tells the host every value.
        lilv_state_restore (state, second.lilv, nullptr, nullptr, 0, features);
        host.run (second, {}, phase);
        checkAnnouncement (host.readPatchSets (second), expected, host, "after restoring an unchanged state");

        // Deactivated before it is freed, the reverse of the setup order.
        lilv_instance_deactivate (second.lilv);
        lilv_instance_free (second.lilv);
    }

    lilv_state_free (state);
    lilv_instance_deactivate (first.lilv);
    lilv_instance_free (first.lilv);

    lilv_node_free (bundleNode);
    lilv_node_free (uriNode);
    lilv_world_free (host.world);

    // The last line gives the number of failed checks, and the exit code is 0 only when that
    // number is zero.
    std::printf ("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
