#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

// Short renders of settings that together switch every stage on, checked against stored
// figures: a later change that alters the sound shows up here.
//
// To re-bless after an intended change of sound, run
//     VELA_BLESS_RENDERS=1 build/tests/vela_tests --gtest_filter='RegressionRenders.*'
// and commit the rewritten files under tests/fixtures/renders/.

namespace
{
struct Setting
{
    const juce::String& id;
    float value;
};

struct Render
{
    const char* name;
    std::vector<Setting> settings;
};

const std::vector<Render>& renders()
{
    using P = VelaProcessor;
    static const std::vector<Render> list = {
        { "defaults", {} },
        { "mix-half", { { P::paramMixKnob, 0.5f } } },
        { "hpf-18db-resonant", { { P::pHpfSldr, 300.0f }, { P::pHpfSlopeSldr, 2.0f }, { P::pHpfResSldr, 8.0f } } },
        { "lpf-24db", { { P::paramHighCutoff, 1500.0f }, { P::paramHighcutFilterSlopeSlider, 1.0f }, { P::paramHighCutResonance, 3.0f } } },
        { "analog-lpf", { { P::pLpfTypeBtn, 1.0f }, { P::paramHighCutoff, 900.0f }, { P::paramHighCutResonance, 9.5f } } },
        { "notch-and-peak", { { P::paramRangeInOutOneSlider, 1.0f }, { P::paramNotchPeakOne, 700.0f }, { P::paramNotchPeakOneState, 0.0f },
                              { P::paramRangeInOutTwoSlider, 1.0f }, { P::paramNotchPeakTwo, 3000.0f }, { P::paramNotchPeakTwoState, 5.0f },
                              { P::paramPeakTypeTwoButton, 0.0f } } },
        { "overdrive-pre", { { P::paramOverDriveButton, 1.0f }, { P::paramDriveSlider, 0.7f }, { P::paramDrivePosSlider, 1.0f } } },
        { "overdrive-alt-post", { { P::paramOverDriveButton, 1.0f }, { P::paramAltOverDriveButton, 1.0f }, { P::paramDriveSlider, 0.4f } } },
        { "os-vint", { { P::paramOversamplingButton, 1.0f }, { P::paramOversamplingTypeSlider, 0.0f }, { P::paramMixKnob, 0.3f } } },
        { "os-hd", { { P::paramOversamplingButton, 1.0f }, { P::paramOversamplingTypeSlider, 2.0f }, { P::paramMixKnob, 0.3f } } },
        { "delay-crosstalk-bias", { { P::paramWetDelaySlider, 12.0f }, { P::paramRangeTwoState, 1.0f }, { P::paramDriveSlider, 0.5f },
                                    { P::pBiasSlider, -6.0f }, { P::paramMainOutVol, 3.0f }, { P::paramMasterOutSlider, -2.0f } } },
        { "followers-stepped-mu", { { P::paramEnvOneOnOffButton, 1.0f }, { P::paramEnvelopeSwitch, 0.0f }, { P::paramAmountSliderOne, 0.5f },
                                    { P::paramEnvTwoOnOffButton, 1.0f }, { P::paramAmountSliderTwo, -0.5f }, { P::paramHighCutoff, 6000.0f },
                                    { P::paramSteppedButton, 1.0f }, { P::paramMuButton, 1.0f }, { P::paramAttackSliderOne, 1800.0f } } },
    };
    return list;
}

constexpr double rate = 44100.0;
constexpr int block = 256;
constexpr int length = 22050;
constexpr int segment = 1050;

juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> buffer (4, length);
    juce::Random random (99);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double hit = std::fmod (t, 0.125) < 0.01 ? 0.4 : 0.0;
        const double tone = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                            + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 3300.0 * t);

        buffer.setSample (0, i, (float) (tone + hit * (random.nextDouble() - 0.5)));
        buffer.setSample (1, i, (float) (0.8 * tone - hit * (random.nextDouble() - 0.5)));
        buffer.setSample (2, i, (float) hit);
        buffer.setSample (3, i, (float) hit);
    }

    return buffer;
}

/** RMS of every segment of both output channels. */
std::vector<double> renderFigures (const Render& r)
{
    VelaProcessor processor;
    // A fixed drift of +0.005 and a clock 50 ms on per block: the drift steps now and then.
    auto clock = std::make_shared<juce::int64> (0);
    processor.setDriftSources ([] (int n) { return (int) ((juce::int64) n * 3 / 4); }, [clock] { return *clock += 50; });

    for (const auto& s : r.settings)
    {
        auto* param = processor.getValueTreeState().getParameter (s.id);
        param->setValueNotifyingHost (param->convertTo0to1 (s.value));
    }

    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    auto audio = testSignal();
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += block)
    {
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 4, start, juce::jmin (block, length - start));
        processor.processBlock (view, midi);
    }

    std::vector<double> figures;

    for (int ch = 0; ch < 2; ++ch)
        for (int start = 0; start + segment <= length; start += segment)
            figures.push_back (audio.getRMSLevel (ch, start, segment));

    return figures;
}

juce::File fixtureFor (const Render& r)
{
    return juce::File (VELA_RENDER_FIXTURES).getChildFile (juce::String (r.name) + ".txt");
}
} // namespace

TEST (RegressionRenders, MatchTheStoredFigures)
{
    const bool bless = juce::SystemStats::getEnvironmentVariable ("VELA_BLESS_RENDERS", {}).isNotEmpty();

    for (const auto& r : renders())
    {
        SCOPED_TRACE (r.name);
        const auto figures = renderFigures (r);
        const auto file = fixtureFor (r);

        if (bless)
        {
            juce::StringArray lines;
            for (auto f : figures)
                lines.add (juce::String (f, 9));

            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\n") + "\n"));
            continue;
        }

        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing: bless the renders";

        juce::StringArray stored;
        stored.addLines (file.loadFileAsString().trim());
        ASSERT_EQ ((size_t) stored.size(), figures.size());

        for (size_t i = 0; i < figures.size(); ++i)
        {
            const double expected = stored[(int) i].getDoubleValue();
            EXPECT_NEAR (figures[i], expected, 1e-5 + 1e-4 * std::abs (expected)) << "segment " << i;
        }
    }
}
