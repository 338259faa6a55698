/*
 * Each case loads three instances of the chosen format from the same base settings. One instance
 * is held at the switch's starting value, one at its end value, and the third, the rig, is
 * switched between two blocks. The two steady instances give the reference step and peak levels,
 * and the rig's output around the switch is checked against them. The test parameter picks the
 * format, so the whole suite runs once for VST3 and once for LV2.
 */
#include "HostTestSupport.h"
#include "StepMeasure.h"
#include "host/PluginHost.h"

#include <gtest/gtest.h>

// The switch test where a user meets it: the built VST3 and LV2 through JUCE's hosting, a
// switch automated between two host blocks while a 200 Hz tone plays. The measure and bound
// are the processor-level test's (tests/SwitchTest.cpp): the largest sample-to-sample step
// around the switch, against the larger of the two steady states' plus a linear fade between
// them over the 5 ms of a switch's dip, plus 10 %.
namespace
{
using vela::test::largestStep;
using vela::test::peakOf;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int duckLength = 240; // 5 ms at 48 kHz

struct HostedSwitch
{
    const char* name;
    // load applies these in order, and withValue appends the switched parameter last, so its value
    // wins if a base entry names the same id.
    std::vector<std::pair<const char*, float>> base; // normalised values
    const char* id;
    float from, to;
};

struct HostedSwitches : public ::testing::TestWithParam<velahost::Format>
{
    juce::AudioPluginFormatManager formats;

    // Returns nullptr when the build fails to load, and silently skips any id the plug-in does not
    // have.
    std::unique_ptr<juce::AudioPluginInstance> load (const std::vector<std::pair<const char*, float>>& settings)
    {
        auto plugin = hosttest::loadBuilt (formats, GetParam(), rate, blockSize);

        if (plugin != nullptr)
            for (const auto& [id, value] : settings)
                if (auto* p = velahost::findParameter (*plugin, id))
                    p->setValueNotifyingHost (value);

        return plugin;
    }

    static juce::AudioBuffer<float> tone (int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 200.0 * i / rate)));

        return buffer;
    }

    static void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int start, int length)
    {
        // The view shares audio's memory from start onwards, so processing writes its result in
        // place into that stretch of the caller's buffer.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, length);
        velahost::processInBlocks (plugin, view, blockSize);
    }
};


} // namespace

TEST_P (HostedSwitches, AutomatedSwitchesNeverClick)
{
    const HostedSwitch cases[] = {
        { "OS ACTV on", {}, "ov_vela_os", 0.0f, 1.0f },
        { "OS TYPE Intel. to HD", { { "ov_vela_os", 1.0f } }, "ov_vela_ostype", 0.5f, 1.0f },
        { "OD Type", { { "ov_vela_overdrv", 1.0f }, { "ov_vela_drive", 0.6f } }, "ov_vela_altdrivebtn", 0.0f, 1.0f },
        { "PHASE W", { { "ov_vela_mix", 0.5f } }, "ov_vela_wphase", 0.0f, 1.0f },
        { "Bypass", {}, "ov_vela_onoff", 1.0f, 0.0f },
        { "M. Out 0 to +12 dB", {}, "ov_vela_masterout", 0.5f, 1.0f },
    };

    // Rounded down to whole blocks: 0.4 s is 19200 samples, 37 full blocks, so 18944.
    const int length = (int) (0.4 * rate) / blockSize * blockSize;
    // Block-aligned, so the change falls exactly between two host blocks: 12000 samples give 23
    // blocks, so 11776.
    const int switchAt = (int) (0.25 * rate) / blockSize * blockSize;
    // The measured window runs from one block before the switch to 60 ms after it, here samples
    // 11264 to 14656.
    const int from = switchAt - blockSize, end = switchAt + (int) (0.06 * rate);
    const auto input = tone (length);

    for (const auto& c : cases)
    {
        auto withValue = [&c] (float v) { auto s = c.base; s.emplace_back (c.id, v); return s; };

        auto before = load (withValue (c.from));
        auto after = load (withValue (c.to));
        auto rig = load (withValue (c.from));
        ASSERT_TRUE (before != nullptr && after != nullptr && rig != nullptr);

        for (auto* p : { before.get(), after.get(), rig.get() })
            p->prepareToPlay (rate, blockSize);

        // Three copies of the same tone, each processed in place by its own instance.
        auto steadyBefore = input, steadyAfter = input, output = input;
        process (*before, steadyBefore, 0, length);
        process (*after, steadyAfter, 0, length);

        // Processing is split at switchAt, so the rig runs the first part at the from value and
        // the rest at the to value.
        process (*rig, output, 0, switchAt);
        velahost::findParameter (*rig, c.id)->setValueNotifyingHost (c.to);
        process (*rig, output, switchAt, length - switchAt);

        // The worse of the two steady steps in the same window is the baseline, so a setting that
        // is steep on its own is not taken for a click.
        const float steady = std::max (largestStep (steadyBefore, from, end), largestStep (steadyAfter, from, end));
        const float fade = (peakOf (steadyBefore, from, end) + peakOf (steadyAfter, from, end)) / (float) duckLength;
        const float step = largestStep (output, from, end);
        EXPECT_LE (step, 1.1f * (steady + fade)) << c.name << ": steady step " << steady;
    }
}

// Names the two instances VST3 and LV2 instead of numbering them.
INSTANTIATE_TEST_SUITE_P (Formats, HostedSwitches, ::testing::Values (velahost::Format::vst3, velahost::Format::lv2),
                          [] (const auto& info) { return info.param == velahost::Format::vst3 ? std::string ("VST3") : std::string ("LV2"); });
