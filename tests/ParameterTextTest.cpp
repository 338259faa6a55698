#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

using vela::ParamIndex;

namespace
{
juce::String show (ParamIndex index, float value)
{
    const auto& spec = vela::parameterSpec (index);
    return vela::valueToText (spec.text, value, spec.start, spec.end);
}

float read (ParamIndex index, const juce::String& text)
{
    const auto& spec = vela::parameterSpec (index);
    return vela::textToValue (spec.text, text, spec.start, spec.end, spec.interval);
}
} // namespace

TEST (ParameterText, ValueToText)
{
    const struct { ParamIndex param; float value; const char* text; } cases[] = {
        { ParamIndex::paramInfoDump, 1.0f, "" },
        { ParamIndex::pHpfSldr, 999.6f, "1000" },
        { ParamIndex::pHpfSldr, 1000.0f, "1.0K" },
        { ParamIndex::pHpfSldr, 20.0f, "20" },
        { ParamIndex::paramHighCutoff, 12345.0f, "12.3K" },
        { ParamIndex::paramNotchPeakOne, 999.6f, "999.6" },
        { ParamIndex::paramNotchPeakTwo, 4302.0f, "4.3K" },
        { ParamIndex::pHpfSteppedSldr, 0.0f, "20" },
        { ParamIndex::pHpfSteppedSldr, 10.0f, "7500" },
        { ParamIndex::pHpfSteppedSldr, 10.5f, "20000" },
        { ParamIndex::paramHighcutSteppedSlider, 1.0f, "250" },
        { ParamIndex::paramHighcutSteppedSlider, 10.0f, "10000" },
        { ParamIndex::paramHighcutSteppedSlider, 11.0f, "OPEN" },
        { ParamIndex::paramOnOffToggle, 0.0f, "ON" },
        { ParamIndex::paramOnOffToggle, 1.0f, "OFF" },
        { ParamIndex::paramOnOffToggle, 2.0f, "NO STATE" },
        { ParamIndex::paramRangeInOutOneSlider, 0.9f, "OFF" },
        { ParamIndex::paramRangeInOutOneSlider, 1.0f, "ON" },
        { ParamIndex::paramRangeOneState, 2.0f, "x100" },
        { ParamIndex::paramRangeTwoState, 3.0f, "No Range" },
        { ParamIndex::paramNotchPeakOneState, 0.0f, "Notch-3" },
        { ParamIndex::paramNotchPeakTwoState, 5.0f, "Peak-3" },
        { ParamIndex::paramNotchPeakTwoState, -1.0f, "No Range" },
        { ParamIndex::paramMixKnob, 0.35f, "35 % Dry" },
        { ParamIndex::pHpfResSldr, 0.707f, "0.71" },
        { ParamIndex::paramMainOutVol, 3.0f, "3.0 dB" },
        { ParamIndex::paramOversamplingButton, 0.5f, "OFF" },
        { ParamIndex::paramOversamplingButton, 0.51f, "ON" },
        { ParamIndex::paramDriveSlider, 0.506f, "51 %" },
        { ParamIndex::paramAttackSliderOne, 0.25f, "0.00" },
        { ParamIndex::paramAttackSliderOne, 1900.0f, "10.00" },
        { ParamIndex::paramReleaseSliderTwo, 952.5f, "5.00" },
        { ParamIndex::paramAttackSliderTwo, 2900.0f, "10.00" },
        { ParamIndex::paramAmountSliderOne, -1.0f, "-10.00" },
        { ParamIndex::paramAmountSliderTwo, 0.5f, "5.00" },
        { ParamIndex::paramEnvelopeSwitch, 1.0f, "BP1" },
        { ParamIndex::paramEnvelopeSwitch, 0.0f, "HPF" },
        { ParamIndex::paramEnvelopeSwitch2, 1.0f, "LPF" },
        { ParamIndex::paramEnvelopeSwitch2, 0.0f, "BP2" },
        { ParamIndex::paramEnvSpeedOne, 0.0011f, "1.0" },
        { ParamIndex::paramEnvSpeedOne, 0.0013f, "2.0" },
        { ParamIndex::paramEnvSpeedTwo, 0.0015f, "3.0" },
        { ParamIndex::paramOversamplingTypeSlider, 0.0f, "Vint." },
        { ParamIndex::paramOversamplingTypeSlider, 1.0f, "Intel." },
        { ParamIndex::paramOversamplingTypeSlider, 2.0f, "HD" },
        { ParamIndex::paramOversamplingTypeSlider, 1.5f, "NO OS" },
        { ParamIndex::pHpfSlopeSldr, 0.0f, "12dB" },
        { ParamIndex::pHpfSlopeSldr, 1.0f, "24dB" },
        { ParamIndex::paramHighcutFilterSlopeSlider, 2.0f, "18dB" },
        { ParamIndex::paramDrivePosSlider, 1.0f, "PRE" },
        { ParamIndex::paramDrivePosSlider, 0.0f, "POST" },
        { ParamIndex::paramWetDelaySlider, 12.34f, "12.3 ms" },
        { ParamIndex::paramSteppedButton, 1.0f, "1" },
        { ParamIndex::paramPeakTypeOneButton, 0.0f, "BP" },
        { ParamIndex::paramPeakTypeTwoButton, 1.0f, "Bell" },
        { ParamIndex::pHpfEnvLevelSldr, 20.0f, "20.0" },
        { ParamIndex::paramMuButton, 1.0f, "1.0" },
        { ParamIndex::paramDelayPosButton, 1.0f, "DRY" },
        { ParamIndex::paramDelayPosButton, 0.0f, "WET" },
        { ParamIndex::paramMasterOutSlider, 3.0f, "3.0dB" },
        { ParamIndex::pBiasSlider, -0.9f, "0 dB" },
        { ParamIndex::pBiasSlider, -36.0f, "-36 dB" },
        { ParamIndex::pBiasSlider, 8.7f, "8 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (show (c.param, c.value), c.text) << *vela::parameterSpec (c.param).id << " at " << c.value;
}

TEST (ParameterText, TextToValue)
{
    const struct { ParamIndex param; const char* text; float value; } cases[] = {
        { ParamIndex::pHpfSldr, "2k", 2000.0f },
        { ParamIndex::pHpfSldr, "2K", 2000.0f },
        { ParamIndex::pHpfSldr, "2000", 2000.0f },
        { ParamIndex::pHpfSldr, "  1.5k", 1500.0f },
        { ParamIndex::paramNotchPeakOne, "440.5", 440.5f },
        // A word the parameter itself shows reads back as its step; anything else follows the rule.
        { ParamIndex::paramOnOffToggle, "ON", 0.0f },
        { ParamIndex::paramOnOffToggle, "OFF", 1.0f },
        { ParamIndex::paramOnOffToggle, " off ", 1.0f },
        { ParamIndex::paramOnOffToggle, "OFFx", 0.0f },
        { ParamIndex::paramOversamplingButton, "ON", 1.0f },
        { ParamIndex::paramOversamplingButton, "OFF", 0.0f },
        { ParamIndex::pHpfSlopeSldr, "24dB", 1.0f },
        { ParamIndex::pHpfSlopeSldr, "18dB", 2.0f },
        { ParamIndex::paramOversamplingTypeSlider, "hd", 2.0f },
        { ParamIndex::paramNotchPeakOneState, "Peak-2", 4.0f },
        { ParamIndex::paramOversamplingButton, "1", 0.0f },
        // A stepped parameter reads any text one of its steps shows as that step.
        { ParamIndex::paramSteppedButton, "1", 1.0f },
        { ParamIndex::paramSteppedButton, "0", 0.0f },
        { ParamIndex::pHpfSteppedSldr, "70", 1.0f },
        { ParamIndex::pHpfSteppedSldr, "3", 3.0f },
        { ParamIndex::paramHighcutSteppedSlider, "open", 11.0f },
        { ParamIndex::paramHighcutSteppedSlider, "1k", 1000.0f },
        { ParamIndex::paramOversamplingButton, "1.0", 1.0f },
        { ParamIndex::paramInfoDump, "1.0", 1.0f },
        { ParamIndex::paramMixKnob, "50 % Dry", 0.5f },
        { ParamIndex::paramDriveSlider, "25 %", 0.25f },
        { ParamIndex::paramAttackSliderOne, "5", 950.125f },
        { ParamIndex::paramAttackSliderTwo, "10", 2900.0f },
        { ParamIndex::paramReleaseSliderOne, "0", 5.0f },
        { ParamIndex::paramAmountSliderOne, "-10", -1.0f },
        { ParamIndex::paramEnvSpeedOne, "2", 0.0013f },
        { ParamIndex::paramEnvSpeedTwo, "3", 0.0015f },
        { ParamIndex::pHpfSlopeSldr, "1", 1.0f },
        { ParamIndex::paramMainOutVol, "-6.5 dB", -6.5f },
        { ParamIndex::paramMasterOutSlider, "3.0dB", 3.0f },
        { ParamIndex::pBiasSlider, "-12 dB", -12.0f },
        { ParamIndex::paramDelayPosButton, "1", 1.0f },
        { ParamIndex::paramWetDelaySlider, "1e1 ms", 10.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (read (c.param, c.text), c.value) << *vela::parameterSpec (c.param).id << " from '" << c.text << "'";
}

TEST (ParameterText, EveryStepReadsBackFromTheTextTheHostShows)
{
    // Through the host's own text functions: what a step shows, typed back, lands on that step.
    VelaProcessor processor;

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (param, nullptr);
        const auto& range = param->getNormalisableRange();

        if (range.interval < 1.0f)
            continue;

        for (float step = range.start; step <= range.end; step += range.interval)
        {
            const auto shown = param->getText (range.convertTo0to1 (step), 0);

            if (shown.isNotEmpty())
                EXPECT_EQ (range.convertFrom0to1 (param->getValueForText (shown)), step) << param->getName (20) << " '" << shown << "'";
        }
    }
}

TEST (ParameterText, AnyTypedTextGivesAFiniteValue)
{
    const char* texts[] = { "", " ", "garbage", "-", ".", "e5", "1e", "1e+", "--3", "+.5", "nan", "inf", "-inf",
                            "0x1F", "1e999", "-1e999", "99999999999999999999999999999999999999999999k", "\xff\xfe",
                            "\xe2\x82\xac" "5", "k", "K", "12,5" };

    for (const auto& spec : vela::parameterTable())
        for (auto* t : texts)
        {
            const float v = vela::textToValue (spec.text, juce::String::fromUTF8 (t), spec.start, spec.end);
            EXPECT_TRUE (std::isfinite (v)) << *spec.id << " from '" << t << "'";
        }
}

TEST (ParameterText, ReadNumberTakesTheLongestLeadingDecimal)
{
    const struct { const char* text; float value; } cases[] = {
        { "", 0.0f }, { "abc", 0.0f }, { "  -2.5xyz", -2.5f }, { "+.5", 0.5f }, { "3.", 3.0f },
        { "1e3", 1000.0f }, { "1e", 1.0f }, { "2E-1", 0.2f }, { "nan", 0.0f }, { "inf", 0.0f },
        { "0x10", 0.0f }, { "12,5", 12.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (vela::text::readNumber (c.text), c.value) << c.text;

    EXPECT_EQ (vela::text::readNumber ("1e999"), std::numeric_limits<float>::max());
    EXPECT_EQ (vela::text::readNumber ("-1e999"), -std::numeric_limits<float>::max());
}

TEST (ParameterText, ParametersUseTheirRules)
{
    VelaProcessor processor;
    auto* mix = processor.getValueTreeState().getParameter (VelaProcessor::paramMixKnob);
    EXPECT_EQ (mix->getText (mix->convertTo0to1 (0.35f), 2), "35 % Dry");
    EXPECT_FLOAT_EQ (mix->convertFrom0to1 (mix->getValueForText ("50 % Dry")), 0.5f);

    // Huge typed values end at the range's edge.
    auto* hpf = processor.getValueTreeState().getParameter (VelaProcessor::pHpfSldr);
    EXPECT_FLOAT_EQ (hpf->convertFrom0to1 (hpf->getValueForText ("1e999k")), 7500.0f);
}
