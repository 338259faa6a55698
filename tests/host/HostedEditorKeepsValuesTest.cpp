#include "HostTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A session as a musician has it, through the built VST3 and LV2: audio runs, the host sets
// values, restores states (a reopened project, undo, a preset of the host's) and the editor
// opens and closes. Whatever the editor does by itself, the host must read back what it stored.

namespace
{
using Values = std::map<juce::String, float>;
using Format = velahost::Format;

constexpr int blockSize = 512;

// Longer than every timer the editor starts when it opens (the longest is 1000 ms).
constexpr int settleMs = 1100;

/** Runs the plug-in's audio on a thread of its own, in real time, until destroyed. */
struct AudioRunning
{
    explicit AudioRunning (juce::AudioPluginInstance& p, double rate)
        : plugin (p), thread ([this, rate] { run (rate); })
    {
    }

    ~AudioRunning()
    {
        stop = true;
        thread.join();
    }

    void run (double rate)
    {
        const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (! stop)
        {
            for (int i = 0; i < blockSize; ++i, phase += 220.0 / rate)
                for (int ch = 0; ch < channels; ++ch)
                    block.setSample (ch, i, 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * phase));

            plugin.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::microseconds ((int) (1.0e6 * blockSize / rate)));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** The hosted editor in a window of its own on the (virtual) display. */
struct OpenEditor
{
    explicit OpenEditor (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
    {
        if (editor != nullptr)
        {
            editor->setVisible (true);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        }
    }

    ~OpenEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

juce::Array<juce::File> factoryPresets()
{
    auto files = juce::File (VELA_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.VelaPreset");
    files.sort();
    return files;
}

struct HostedEditor : public ::testing::TestWithParam<std::tuple<Format, double>>
{
    juce::AudioPluginFormatManager formats;

    Format format() const { return std::get<0> (GetParam()); }
    double rate() const { return std::get<1> (GetParam()); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        const juce::File bundle (format() == Format::vst3 ? VELA_VST3_BUNDLE : VELA_LV2_BUNDLE);
        juce::String error;
        auto plugin = velahost::loadPlugin (formats, format(), bundle, VELA_LV2_URI, rate(), blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
            plugin->prepareToPlay (rate(), blockSize);

        return plugin;
    }

    /** What the host saves for an instance that started on a factory preset: the preset is the
        instance's default, as a user's own "Default" preset would be. */
    juce::MemoryBlock stateStartingOn (const juce::File& preset)
    {
        const auto folder = vela::test::makeTemporaryFolder ("vela-presets");
        preset.copyFileTo (folder.getChildFile ("Default.VelaPreset"));

        juce::MemoryBlock state;
        {
            const hosttest::ScopedVariable presets ("VELA_PRESET_DIR", folder.getFullPathName());
            auto plugin = load();

            if (plugin != nullptr)
            {
                juce::AudioBuffer<float> audio (4, blockSize * 4);
                audio.clear();
                velahost::processInBlocks (*plugin, audio, blockSize);
                plugin->getStateInformation (state);
            }
        }

        folder.deleteRecursively();
        return state;
    }

    /** The values a host reads back from an instance without an editor that restored the state. */
    Values restoredWithoutEditor (const juce::MemoryBlock& state)
    {
        auto plugin = load();

        if (plugin == nullptr)
            return {};

        plugin->setStateInformation (state.getData(), (int) state.getSize());
        juce::AudioBuffer<float> audio (4, blockSize * 4);
        audio.clear();
        velahost::processInBlocks (*plugin, audio, blockSize);
        hosttest::pumpMessages (50);
        return hosttest::hostValues (*plugin);
    }

    std::string where() const
    {
        return std::string (format() == Format::vst3 ? "VST3" : "LV2") + " at " + std::to_string ((int) rate());
    }

    void expectSame (const Values& expected, const Values& actual, const std::string& what) const
    {
        ASSERT_EQ (expected.size(), 56u) << what;
        ASSERT_EQ (actual.size(), expected.size()) << what;

        for (const auto& [id, value] : expected)
            EXPECT_NEAR (actual.at (id), value, 1e-6f) << where() << ", " << what << ": " << id;
    }
};
} // namespace

TEST_P (HostedEditor, OpeningItChangesNoValueTheHostSet)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const AudioRunning audio (*plugin, rate());

    // Values off every step and between decades: about LPF 12 kHz, HPF 420 Hz, N/P1 1.2 kHz,
    // N/P2 5.7 kHz, a partial mix, and decade 1 switched on with N/P1 outside it.
    const std::pair<const char*, float> set[] = {
        { "ov_vela_hcut", 0.7065f }, { "ov_vela_lcut", 0.3971f }, { "ov_vela_np1", 0.6123f },
        { "ov_vela_np2", 0.8327f }, { "ov_vela_mix", 0.3712f }, { "ov_vela_range1sw", 1.0f },
        { "ov_vela_range1", 0.0f }, { "ov_vela_hcutstpslr", 0.3f }, { "ov_vela_lcutstpslr", 0.9f },
    };

    for (const auto& [id, value] : set)
    {
        auto* p = velahost::findParameter (*plugin, id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (value);
    }

    hosttest::pumpMessages (300);
    const auto stored = hosttest::hostValues (*plugin);

    {
        const OpenEditor editor (*plugin);
        ASSERT_NE (editor.editor, nullptr);
        hosttest::pumpMessages (settleMs);
        expectSame (stored, hosttest::hostValues (*plugin), "editor open");
    }

    hosttest::pumpMessages (200);
    expectSame (stored, hosttest::hostValues (*plugin), "editor closed");
}

TEST_P (HostedEditor, FactoryPresetsRestoredWithItOpenReadBackAsStored)
{
    const auto presets = factoryPresets();
    ASSERT_GE (presets.size(), 16);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const AudioRunning audio (*plugin, rate());
    auto editor = std::make_unique<OpenEditor> (*plugin);
    hosttest::pumpMessages (settleMs);

    for (const auto& preset : presets)
    {
        const auto name = preset.getFileNameWithoutExtension().toStdString();
        const auto state = stateStartingOn (preset);
        ASSERT_GT (state.getSize(), 0u) << name;
        const auto stored = restoredWithoutEditor (state);

        // The host restores the project's state while the window is open.
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        hosttest::pumpMessages (settleMs);
        expectSame (stored, hosttest::hostValues (*plugin), name + " restored with the editor open");

        // The user closes the window and opens it again.
        editor.reset();
        hosttest::pumpMessages (50);
        editor = std::make_unique<OpenEditor> (*plugin);
        hosttest::pumpMessages (settleMs);
        expectSame (stored, hosttest::hostValues (*plugin), name + " after opening the editor");
    }
}

INSTANTIATE_TEST_SUITE_P (FormatsAndRates, HostedEditor,
                          ::testing::Combine (::testing::Values (Format::vst3, Format::lv2), ::testing::Values (44100.0, 48000.0, 96000.0)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param) == Format::vst3 ? "VST3" : "LV2") + "_"
                                     + std::to_string ((int) std::get<1> (info.param));
                          });
