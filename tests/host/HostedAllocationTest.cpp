// The built plug-ins, hosted through JUCE, must not touch the heap while they process: every
// malloc-family call and operator new/delete on the audio thread is counted across process().

#include "HeapCallCounter.h"
#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int preparedBlock = 512;

struct Setting
{
    const char* name;
    bool sidechain;
    float oversampling; // normalised "OS ACTV"
    int block;
};

// Sidechain on and off (the wrapper maps every input bus), oversampling off and on, the
// prepared block and a shorter one as hosts send at the end of a region.
const Setting settings[] = {
    { "main bus only", false, 0.0f, preparedBlock },
    { "with sidechain", true, 0.0f, preparedBlock },
    { "sidechain, oversampled", true, 1.0f, preparedBlock },
    { "sidechain, short blocks", true, 1.0f, 100 },
};

struct HostedAllocation : public ::testing::TestWithParam<velahost::Format>
{
    juce::AudioPluginFormatManager formats;
};

TEST_P (HostedAllocation, ProcessMakesNoHeapCalls)
{
    const auto format = GetParam();
    const juce::File bundle (format == velahost::Format::vst3 ? VELA_VST3_BUNDLE : VELA_LV2_BUNDLE);

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);
        juce::String error;
        auto plugin = velahost::loadPlugin (formats, format, bundle, VELA_LV2_URI, rate, preparedBlock, error);
        ASSERT_NE (plugin, nullptr) << error;

        // An LV2's ports are fixed: its sidechain is always there.
        if (! velahost::setSidechainEnabled (*plugin, setting.sidechain))
        {
            ASSERT_EQ (format, velahost::Format::lv2);
            continue;
        }

        auto* oversampling = velahost::findParameter (*plugin, "ov_vela_os");
        ASSERT_NE (oversampling, nullptr);
        oversampling->setValueNotifyingHost (setting.oversampling);

        plugin->prepareToPlay (rate, preparedBlock);

        const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, setting.block);
        juce::MidiBuffer midi;

        const auto fill = [&] (int index) {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < setting.block; ++i)
                    block.setSample (ch, i, 0.25f * std::sin (0.05f * (float) (index * setting.block + i) + (float) ch));
        };

        // The first blocks deliver the parameter change and settle the host's own buffers.
        for (int i = 0; i < 8; ++i)
        {
            fill (i);
            plugin->processBlock (block, midi);
        }

        std::size_t cCalls = 0, cxxCalls = 0;

        for (int i = 8; i < 40; ++i)
        {
            fill (i);
            HeapCallCounter counter;
            plugin->processBlock (block, midi);
            cCalls += counter.cCalls();
            cxxCalls += counter.cxxCalls();
        }

        EXPECT_EQ (cCalls, 0u) << "malloc/calloc/realloc/free calls in 32 blocks";
        EXPECT_EQ (cxxCalls, 0u) << "operator new/delete calls in 32 blocks";

        plugin->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAllocation, ::testing::Values (velahost::Format::vst3, velahost::Format::lv2),
                          [] (const auto& info) { return info.param == velahost::Format::vst3 ? std::string ("VST3") : std::string ("LV2"); });
} // namespace
