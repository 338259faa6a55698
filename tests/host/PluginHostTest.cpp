#include "HostTestSupport.h"
#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end;
    const char* startText;
    const char* endText;
};

// A sample across the table: first, last, skewed, stepped and signed ranges.
const ExpectedParameter someParameters[] = {
    { "ov_vela_infodump", "Dump Info", 0.0f, 1.0f, "", "" },
    { "ov_vela_lcut", "HPF", 20.0f, 7500.0f, "20", "7.5K" },
    { "ov_vela_hcut", "LPF", 40.0f, 24000.0f, "40", "24.0K" },
    { "ov_vela_hcutstpslr", "LPF Stp", 1.0f, 11.0f, "250", "OPEN" },
    { "ov_vela_mix", "Mix", 0.0f, 1.0f, "0 % Dry", "100 % Dry" },
    { "ov_vela_attack2", "EF2 ATK", 0.25f, 2900.0f, "0.00", "10.00" },
    { "ov_vela_envsp1", "EF1 SPEED", 0.0011f, 0.0015f, "1.0", "3.0" },
    { "ov_vela_envtunehpf", "EF1 LEVEL", -12.0f, 24.0f, "-12.0", "24.0" },
    { "ov_vela_masterout", "M. Out :", -12.0f, 12.0f, "-12.0dB", "12.0dB" },
    { "ov_vela_bias_sldr", "Bias", -36.0f, 9.0f, "-36 dB", "9 dB" },
};


constexpr double rate = 48000.0;
constexpr int blockSize = 256;

struct HostedPlugin : public ::testing::TestWithParam<velahost::Format>
{
    juce::AudioPluginFormatManager formats;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto plugin = hosttest::loadBuilt (formats, GetParam(), rate, blockSize);
        return plugin;
    }

    static juce::AudioBuffer<float> sine (int channels, int samples, double frequency)
    {
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, (float) (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));

        return buffer;
    }

    static void runOneBlock (juce::AudioPluginInstance& plugin)
    {
        auto buffer = sine (4, blockSize, 440.0);
        velahost::processInBlocks (plugin, buffer, blockSize);
    }
};
} // namespace

TEST_P (HostedPlugin, ListsEveryParameterWithItsNameAndRange)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Vela Strix");

    // 56 of ours, plus at most the wrapper's own bypass.
    const int count = plugin->getParameters().size();
    EXPECT_TRUE (count == 56 || count == 57) << count;

    for (auto* id : hosttest::allIds)
        EXPECT_NE (velahost::findParameter (*plugin, id), nullptr) << id;

    for (const auto& expected : someParameters)
    {
        auto* param = velahost::findParameter (*plugin, expected.id);
        ASSERT_NE (param, nullptr) << expected.id;
        EXPECT_EQ (param->getName (100), expected.name);

        // LV2 hosts show a stepped parameter's steps by the bundle's scale points: the plug-in's texts.
        if (GetParam() == velahost::Format::vst3 || param->isDiscrete())
        {
            // VST3 hosts show the plug-in's own texts: the ends of each range.
            EXPECT_EQ (param->getText (0.0f, 100), expected.startText) << expected.id;
            EXPECT_EQ (param->getText (1.0f, 100), expected.endText) << expected.id;
        }
        else
        {
            // LV2 hosts read the ranges from the bundle's metadata and show plain numbers.
            EXPECT_NEAR (param->getText (0.0f, 100).getFloatValue(), expected.start, 1e-4f) << expected.id;
            EXPECT_NEAR (param->getText (1.0f, 100).getFloatValue(), expected.end, 1e-4f) << expected.id;
        }
    }

    if (GetParam() == velahost::Format::vst3)
    {
        auto* hpf = velahost::findParameter (*plugin, "ov_vela_lcut");
        ASSERT_NE (hpf, nullptr);
        EXPECT_EQ (hpf->getText (hpf->getValueForText ("2k"), 100), "2.0K");
    }
}

TEST_P (HostedPlugin, ProcessesMainAndSidechainBuses)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    ASSERT_TRUE (velahost::setSidechainEnabled (*plugin, true));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 4);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // With the effect switched off and the wet phase flipped, the output is the inverted input.
    auto* onOff = velahost::findParameter (*plugin, "ov_vela_onoff");
    auto* wetPhase = velahost::findParameter (*plugin, "ov_vela_wphase");
    ASSERT_TRUE (onOff != nullptr && wetPhase != nullptr);
    onOff->setValueNotifyingHost (0.0f);
    wetPhase->setValueNotifyingHost (1.0f);

    plugin->prepareToPlay (rate, blockSize);

    const auto input = sine (4, blockSize * 8, 440.0);
    auto audio = input;
    velahost::processInBlocks (*plugin, audio, blockSize);

    // Past the first blocks (parameter delivery and the one-block fade) the signal is exact.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = blockSize * 4; i < audio.getNumSamples(); ++i)
            ASSERT_NEAR (audio.getSample (ch, i), -input.getSample (ch, i), 1e-6f) << "ch " << ch << " i " << i;

    plugin->releaseResources();
}

TEST_P (HostedPlugin, StateRoundTripsIntoASecondInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    // Every parameter at the end of its range farthest from its default (normalised values, as
    // a host automates them; range ends need no snapping): a state reader that drops any one
    // of them fails below.
    std::map<juce::String, float> defaults;

    for (auto* id : hosttest::allIds)
    {
        auto* param = velahost::findParameter (*first, id);
        ASSERT_NE (param, nullptr) << id;
        defaults[id] = param->getDefaultValue();
        param->setValueNotifyingHost (defaults[id] < 0.5f ? 1.0f : 0.0f);
    }

    first->prepareToPlay (rate, blockSize);
    runOneBlock (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    second->setStateInformation (state.getData(), (int) state.getSize());
    second->prepareToPlay (rate, blockSize);
    runOneBlock (*second);

    for (auto* id : hosttest::allIds)
    {
        auto* a = velahost::findParameter (*first, id);
        auto* b = velahost::findParameter (*second, id);
        ASSERT_TRUE (a != nullptr && b != nullptr) << id;
        // The plug-in snaps values to its interval; the first host view may still hold the raw value.
        EXPECT_NEAR (a->getValue(), b->getValue(), 1e-4f) << id;
        EXPECT_GT (std::abs (b->getValue() - defaults[id]), 1e-3f) << id << " came back at its default";
    }

    EXPECT_NEAR (velahost::findParameter (*second, "ov_vela_mix")->getValue(), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values (velahost::Format::vst3, velahost::Format::lv2),
                          [] (const auto& info) { return info.param == velahost::Format::vst3 ? std::string ("VST3") : std::string ("LV2"); });
