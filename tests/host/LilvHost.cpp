// A small LV2 host on lilv, the reference host library: loads the built bundle,
// sets parameters through patch:Set messages on the control port and processes audio.
// Exit code 0 means every check passed.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);

        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) (i + 1);

        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }
};

int failures = 0;

void check (bool ok, const std::string& what)
{
    std::printf ("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failures += ok ? 0 : 1;
}

constexpr uint32_t blockSize = 256;
constexpr double rate = 48000.0;
constexpr uint32_t atomCapacity = 16384;
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s BUNDLE_DIR PLUGIN_URI\n", argv[0]);
        return 2;
    }

    std::string bundle = argv[1];
    if (bundle.back() != '/')
        bundle += '/';
    const std::string pluginUri = argv[2];

    LilvWorld* world = lilv_world_new();
    LilvNode* bundleNode = lilv_new_file_uri (world, nullptr, bundle.c_str());
    lilv_world_load_bundle (world, bundleNode);

    LilvNode* uriNode = lilv_new_uri (world, pluginUri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    check (plugin != nullptr, "plug-in found by its absolute URI");

    if (plugin == nullptr)
        return 1;

    UridMap uridMap;
    LV2_URID_Map map { &uridMap, &UridMap::map };
    const LV2_URID atomInt = map.map (map.handle, LV2_ATOM__Int);
    const LV2_URID maxBlock = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID minBlock = map.map (map.handle, LV2_BUF_SIZE__minBlockLength);
    const int32_t blockLength = (int32_t) blockSize;
    const int32_t minLength = 1;

    LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, maxBlock, sizeof (int32_t), atomInt, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, minBlock, sizeof (int32_t), atomInt, &minLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features);
    check (instance != nullptr, "instantiated with urid:map, options and boundedBlockLength");

    if (instance == nullptr)
        return 1;

    LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
    LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* controlClass = lilv_new_uri (world, LILV_URI_CONTROL_PORT);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<float> controls (numPorts, 0.0f);
    alignas (8) static uint8_t atomInBuffer[atomCapacity];
    alignas (8) static uint8_t atomOutBuffer[atomCapacity];
    std::vector<float*> inputs, outputs;
    audioIn.reserve (numPorts);
    audioOut.reserve (numPorts);

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);

        if (lilv_port_is_a (plugin, port, audioClass))
        {
            auto& list = isInput ? audioIn : audioOut;
            list.emplace_back (blockSize, 0.0f);
            lilv_instance_connect_port (instance, i, list.back().data());
            (isInput ? inputs : outputs).push_back (list.back().data());
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            lilv_instance_connect_port (instance, i, isInput ? atomInBuffer : atomOutBuffer);
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            LilvNode* def = nullptr;
            lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
            controls[i] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
            lilv_node_free (def);
            lilv_instance_connect_port (instance, i, &controls[i]);
        }
    }

    check (inputs.size() == 4, "four audio inputs: main and sidechain");
    check (outputs.size() == 2, "two audio outputs");

    // The patch:Set messages that switch the effect off and flip the wet phase.
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);
    const LV2_URID patchSet = map.map (map.handle, LV2_PATCH__Set);
    const LV2_URID patchProperty = map.map (map.handle, LV2_PATCH__property);
    const LV2_URID patchValue = map.map (map.handle, LV2_PATCH__value);

    auto writeControlMessages = [&] (bool withMessages)
    {
        lv2_atom_forge_set_buffer (&forge, atomInBuffer, sizeof (atomInBuffer));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        if (withMessages)
        {
            const std::pair<const char*, float> settings[] = { { "ov_vela_onoff", 0.0f }, { "ov_vela_wphase", 1.0f } };

            for (const auto& [id, value] : settings)
            {
                const std::string paramUri = pluginUri + ":" + id;
                lv2_atom_forge_frame_time (&forge, 0);
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_object (&forge, &object, 0, patchSet);
                lv2_atom_forge_key (&forge, patchProperty);
                lv2_atom_forge_urid (&forge, map.map (map.handle, paramUri.c_str()));
                lv2_atom_forge_key (&forge, patchValue);
                lv2_atom_forge_float (&forge, value);
                lv2_atom_forge_pop (&forge, &object);
            }
        }

        lv2_atom_forge_pop (&forge, &sequence);

        auto* out = reinterpret_cast<LV2_Atom*> (atomOutBuffer);
        out->type = map.map (map.handle, LV2_ATOM__Chunk);
        out->size = atomCapacity - sizeof (LV2_Atom);
    };

    lilv_instance_activate (instance);

    bool finite = true;
    bool inverted = true;
    double phase = 0.0;

    for (int block = 0; block < 16; ++block)
    {
        for (uint32_t i = 0; i < blockSize; ++i, phase += 440.0 / rate)
            for (auto* in : inputs)
                in[i] = (float) (0.25 * std::sin (2.0 * M_PI * phase));

        writeControlMessages (block == 0);
        lilv_instance_run (instance, blockSize);

        for (auto* out : outputs)
            for (uint32_t i = 0; i < blockSize; ++i)
            {
                finite = finite && std::isfinite (out[i]);

                // After the one-block fade the bypassed, phase-flipped signal is the inverted input.
                if (block >= 4)
                    inverted = inverted && std::abs (out[i] + inputs[0][i]) < 1e-6f;
            }
    }

    check (finite, "output finite");
    check (inverted, "patch:Set messages reached the parameters (bypassed output is phase-flipped)");

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    for (auto* node : { bundleNode, uriNode, audioClass, inputClass, atomClass, controlClass })
        lilv_node_free (node);

    lilv_world_free (world);

    std::printf ("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
