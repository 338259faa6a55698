/*
 * Tests the text rules that turn a parameter value into the text the host shows and turn typed
 * text back into a value. The helpers show and read call valueToText and textToValue directly with
 * a parameterSpec's rule and range, so values outside the range reach the rule unclamped. Later
 * tests go through the processor's own host parameters, checking that every step and every listed
 * text survives being typed back. A closing group covers junk input, which must always yield a
 * finite value, and readNumber, the number parser beneath the rules.
 */
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using vela::ParamIndex;

namespace
{
// Passes the spec's rule together with its start and end, but no interval, so the rule sees the
// value exactly as given.
juce::String show (ParamIndex index, float value)
{
    const auto& spec = vela::parameterSpec (index);
    return vela::valueToText (spec.text, value, spec.start, spec.end);
}

// Also passes the spec's interval, which the stepped and switch rules use to land on a step.
float read (ParamIndex index, const juce::String& text)
{
    const auto& spec = vela::parameterSpec (index);
    return vela::textToValue (spec.text, text, spec.start, spec.end, spec.interval);
}
} // namespace

TEST (ParameterText, ValueToText)
{
    // Beside the plain cases, several probe edges. HPF below 1000 rounds to a whole number, so
    // 999.6 shows "1000", while 1000 itself switches to "1.0K". A notch frequency keeps one
    // decimal, so 999.6 stays "999.6". A value past the last step or between switch states shows a
    // fallback, such as "20000", "OPEN", "NO STATE" or "No Range". The time-scale rule gives
    // (value - start) * 10 / (end - start); for EF2 REL, (952.5 - 5) * 10 / 1895 = 5.00. Bias
    // truncates toward zero, so -0.9 shows "0 dB" and 8.7 shows "8 dB".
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

    // Each failure names the parameter's id and the value that was shown, since several rows share
    // one parameter.
    for (const auto& c : cases)
        EXPECT_EQ (show (c.param, c.value), c.text) << *vela::parameterSpec (c.param).id << " at " << c.value;
}

TEST (ParameterText, TextToValue)
{
    // A k or K suffix multiplies by 1000, and leading spaces are skipped. A word the parameter
    // shows is matched after trimming and regardless of case, so " off " gives 1, "hd" gives 2 and
    // "open" gives 11. Text matching no word, such as "OFFx", falls back to the number rule and
    // reads 0. The time-scale rule inverts as start + n * (end - start) / 10; for EF1 ATK, 0.25 +
    // 5 * 1899.75 / 10 = 950.125.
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
        // Any other number on a stepped filter is a frequency and takes the nearest step (the
        // upper one at a midpoint); "1k" was read as 1000, a step number far past OPEN.
        { ParamIndex::paramHighcutSteppedSlider, "1k", 3.0f },
        { ParamIndex::pHpfSteppedSldr, "450", 5.0f },
        { ParamIndex::pHpfSteppedSldr, "30", 0.0f },
        { ParamIndex::pHpfSteppedSldr, "2.5k", 8.0f },
        { ParamIndex::pHpfSteppedSldr, "3.5", 0.0f },
        { ParamIndex::pHpfSteppedSldr, "-5", 0.0f },
        { ParamIndex::pHpfSteppedSldr, "19000", 10.0f },
        { ParamIndex::paramHighcutSteppedSlider, "2500", 5.0f },
        { ParamIndex::paramHighcutSteppedSlider, "6800", 8.0f },
        { ParamIndex::paramHighcutSteppedSlider, "16k", 11.0f },
        { ParamIndex::paramHighcutSteppedSlider, "11", 11.0f },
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

    // FLOAT_EQ allows a few units of rounding, which covers the time-scale inversions.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (read (c.param, c.text), c.value) << *vela::parameterSpec (c.param).id << " from '" << c.text << "'";
}

// Only parameters whose interval is at least 1 are walked, one step at a time from start to end.
// Each step's shown text, typed back, must land exactly on that step.
TEST (ParameterText, EveryStepReadsBackFromTheTextTheHostShows)
{
    // Through the host's own text functions: what a step shows, typed back, lands on that step.
    VelaProcessor processor;

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (param, nullptr);
        const auto& range = param->getNormalisableRange();

        // A continuous range has no finite set of steps to walk, so it is skipped.
        if (range.interval < 1.0f)
            continue;

        // Starts and intervals here are whole numbers, so repeated addition stays exact and the
        // last step equals end.
        for (float step = range.start; step <= range.end; step += range.interval)
        {
            // getText takes a normalised value, so each step is normalised first; a maximum length
            // of 0 is passed.
            const auto shown = param->getText (range.convertTo0to1 (step), 0);

            // An empty text cannot pick out a step; Dump Info, for one, shows "" at both of its
            // values.
            if (shown.isNotEmpty())
            {
                // getValueForText returns a normalised value, and convertFrom0to1 brings it back
                // to real units for an exact comparison with the step.
                EXPECT_EQ (range.convertFrom0to1 (param->getValueForText (shown)), step) << param->getName (20) << " '" << shown << "'";
            }
        }
    }
}

TEST (ParameterText, EveryParameterShowsItsRulesTextsThroughTheHost)
{
    // Written from the rules, not from the parameter table: each row is a host ID, the text of
    // the value a new instance starts at, and values across the range (ends included) with
    // the texts their rule gives. Each text, typed back, must show itself again.
    struct Row
    {
        // The host id, looked up through the value tree state rather than by index, so the rows'
        // order need not match host order.
        const char* id;
        // The text shown at getDefaultValue. This uses the clamped host default, which is why EF1
        // REL starts at "10.00" even though its copy starts at 2000.
        const char* startText;
        // Pairs of a real value and the text its rule must give. The ends of the range are
        // included, and the middle values are chosen to exercise rounding.
        std::vector<std::pair<float, const char*>> texts;
    };

    // Amount rows show ten times the value, so -0.1234 shows "-1.23". Attack and release rows use
    // the time-scale rule, so EF1 REL at 194.5 gives (189.5) * 10 / 1895 = 1.00.
    const std::vector<Row> rows = {
        { "ov_vela_infodump", "", { { 0.0f, "" }, { 1.0f, "" } } },
        { "ov_vela_lcut", "20", { { 20.0f, "20" }, { 150.4f, "150" }, { 999.4f, "999" }, { 1000.0f, "1.0K" }, { 7500.0f, "7.5K" } } },
        { "ov_vela_hcut", "20.0K", { { 40.0f, "40" }, { 555.4f, "555" }, { 12340.0f, "12.3K" }, { 24000.0f, "24.0K" } } },
        { "ov_vela_lcutstpslr", "20", { { 0.0f, "20" }, { 3.0f, "150" }, { 7.0f, "2000" }, { 10.0f, "7500" } } },
        { "ov_vela_hcutstpslr", "250", { { 1.0f, "250" }, { 5.0f, "3000" }, { 9.0f, "8000" }, { 11.0f, "OPEN" } } },
        { "ov_vela_np1", "20.0", { { 20.0f, "20.0" }, { 999.6f, "999.6" }, { 4302.0f, "4.3K" }, { 20000.0f, "20.0K" } } },
        { "ov_vela_np2", "20.0", { { 20.0f, "20.0" }, { 123.4f, "123.4" }, { 1500.0f, "1.5K" }, { 20000.0f, "20.0K" } } },
        { "ov_vela_onoff", "OFF", { { 0.0f, "ON" }, { 1.0f, "OFF" } } },
        { "ov_vela_rio1", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_rio2", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_range1", "x1", { { 0.0f, "x1" }, { 1.0f, "x10" }, { 2.0f, "x100" } } },
        { "ov_vela_range2", "x1", { { 0.0f, "x1" }, { 1.0f, "x10" }, { 2.0f, "x100" } } },
        { "ov_vela_np1st", "Peak-1", { { 0.0f, "Notch-3" }, { 1.0f, "Notch-2" }, { 4.0f, "Peak-2" }, { 5.0f, "Peak-3" } } },
        { "ov_vela_np2st", "Peak-1", { { 0.0f, "Notch-3" }, { 2.0f, "Notch-1" }, { 3.0f, "Peak-1" }, { 5.0f, "Peak-3" } } },
        { "ov_vela_mix", "0 % Dry", { { 0.0f, "0 % Dry" }, { 0.123f, "12 % Dry" }, { 0.35f, "35 % Dry" }, { 1.0f, "100 % Dry" } } },
        { "ov_vela_lcutres", "0.71", { { 0.3f, "0.30" }, { 1.234f, "1.23" }, { 5.5f, "5.50" }, { 10.0f, "10.00" } } },
        { "ov_vela_hcutres", "0.71", { { 0.3f, "0.30" }, { 3.0f, "3.00" }, { 9.99f, "9.99" }, { 10.0f, "10.00" } } },
        { "ov_vela_moutvol", "0.0 dB", { { -24.0f, "-24.0 dB" }, { -6.54f, "-6.5 dB" }, { 3.0f, "3.0 dB" }, { 24.0f, "24.0 dB" } } },
        { "ov_vela_os", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_drive", "0 %", { { 0.0f, "0 %" }, { 0.25f, "25 %" }, { 0.506f, "51 %" }, { 1.0f, "100 %" } } },
        // Time-scale: (value - start) * 10 / (end - start), 2 decimals.
        { "ov_vela_attack", "0.00", { { 0.25f, "0.00" }, { 380.2f, "2.00" }, { 950.125f, "5.00" }, { 1900.0f, "10.00" } } },
        { "ov_vela_release", "10.00", { { 5.0f, "0.00" }, { 194.5f, "1.00" }, { 952.5f, "5.00" }, { 1900.0f, "10.00" } } },
        { "ov_vela_amount", "0.00", { { -1.0f, "-10.00" }, { -0.1234f, "-1.23" }, { 0.5f, "5.00" }, { 1.0f, "10.00" } } },
        { "ov_vela_attack2", "0.00", { { 0.25f, "0.00" }, { 580.2f, "2.00" }, { 1450.125f, "5.00" }, { 2900.0f, "10.00" } } },
        { "ov_vela_release2", "0.00", { { 5.0f, "0.00" }, { 384.0f, "2.00" }, { 952.5f, "5.00" }, { 1900.0f, "10.00" } } },
        { "ov_vela_amount2", "0.00", { { -1.0f, "-10.00" }, { -0.5f, "-5.00" }, { 0.25f, "2.50" }, { 1.0f, "10.00" } } },
        { "ov_vela_envsw", "BP1", { { 0.0f, "HPF" }, { 1.0f, "BP1" } } },
        { "ov_vela_envsw2", "LPF", { { 0.0f, "BP2" }, { 1.0f, "LPF" } } },
        { "ov_vela_lconoff", "ON", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_hconoff", "ON", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_envsp1", "3.0", { { 0.0011f, "1.0" }, { 0.0013f, "2.0" }, { 0.0015f, "3.0" } } },
        { "ov_vela_envsp2", "3.0", { { 0.0011f, "1.0" }, { 0.0013f, "2.0" }, { 0.0015f, "3.0" } } },
        { "ov_vela_ostype", "Intel.", { { 0.0f, "Vint." }, { 1.0f, "Intel." }, { 2.0f, "HD" } } },
        { "ov_vela_dphase", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_wphase", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_lcslope", "12dB", { { 0.0f, "12dB" }, { 1.0f, "24dB" }, { 2.0f, "18dB" } } },
        { "ov_vela_hcslope", "12dB", { { 0.0f, "12dB" }, { 1.0f, "24dB" }, { 2.0f, "18dB" } } },
        { "ov_vela_drvpos", "POST", { { 0.0f, "POST" }, { 1.0f, "PRE" } } },
        { "ov_vela_range1sw", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_range2sw", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_overdrv", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_wetdly", "0.0 ms", { { 0.0f, "0.0 ms" }, { 12.3f, "12.3 ms" }, { 50.5f, "50.5 ms" }, { 99.0f, "99.0 ms" } } },
        { "ov_vela_sidechain", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_stepped", "0", { { 0.0f, "0" }, { 1.0f, "1" } } },
        { "ov_vela_env1onoff", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_env2onoff", "OFF", { { 0.0f, "OFF" }, { 1.0f, "ON" } } },
        { "ov_vela_peaktype1", "Bell", { { 0.0f, "BP" }, { 1.0f, "Bell" } } },
        { "ov_vela_peaktype2", "Bell", { { 0.0f, "BP" }, { 1.0f, "Bell" } } },
        { "ov_vela_envtunehpf", "0.0", { { -12.0f, "-12.0" }, { 0.2f, "0.2" }, { 13.7f, "13.7" }, { 24.0f, "24.0" } } },
        { "ov_vela_envtunehighcut", "0.0", { { -12.0f, "-12.0" }, { -3.5f, "-3.5" }, { 6.0f, "6.0" }, { 24.0f, "24.0" } } },
        { "ov_vela_mu", "0.0", { { 0.0f, "0.0" }, { 1.0f, "1.0" } } },
        { "ov_vela_delaypos", "WET", { { 0.0f, "WET" }, { 1.0f, "DRY" } } },
        { "ov_vela_masterout", "0.0dB", { { -12.0f, "-12.0dB" }, { -0.26f, "-0.3dB" }, { 3.0f, "3.0dB" }, { 12.0f, "12.0dB" } } },
        { "ov_vela_lpfxbtn", "0.0", { { 0.0f, "0.0" }, { 1.0f, "1.0" } } },
        { "ov_vela_altdrivebtn", "0.0", { { 0.0f, "0.0" }, { 1.0f, "1.0" } } },
        // Truncated toward zero.
        { "ov_vela_bias_sldr", "0 dB", { { -36.0f, "-36 dB" }, { -12.5f, "-12 dB" }, { -0.9f, "0 dB" }, { 5.7f, "5 dB" }, { 9.0f, "9 dB" } } },
    };

    VelaProcessor processor;
    // Every row's id is distinct, so equal counts mean every host parameter has a row.
    ASSERT_EQ (processor.getParameters().size(), (int) rows.size());

    for (const auto& row : rows)
    {
        // getParameter returns null when no parameter has the id, and the cast keeps it null; the
        // ASSERT below then stops the test before any dereference.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (processor.getValueTreeState().getParameter (row.id));
        ASSERT_NE (param, nullptr) << row.id;
        // Compares the default's text with the row's start text.
        EXPECT_EQ (param->getText (param->getDefaultValue(), 0), row.startText) << row.id << " at its start";

        for (const auto& [value, text] : row.texts)
        {
            // The value is normalised and then shown, so any snapping the range does to the value
            // happens before getText.
            const float normalised = param->convertTo0to1 (value);
            const auto shown = param->getText (normalised, 0);
            EXPECT_EQ (shown, text) << row.id << " at " << value;
            // The text, typed back, must show itself again, not the original value: "150" read
            // back from 150.4 is 150, which still shows "150".
            EXPECT_EQ (param->getText (param->getValueForText (shown), 0), shown) << row.id << " typed '" << shown << "'";
        }
    }
}

TEST (ParameterText, AnyTypedTextGivesAFiniteValue)
{
    // These are junk input: bare signs and exponents, words, hexadecimal, overflowing exponents
    // and mantissas, invalid byte sequences, a bare suffix and a comma decimal.
    const char* texts[] = { "", " ", "garbage", "-", ".", "e5", "1e", "1e+", "--3", "+.5", "nan", "inf", "-inf",
                            "0x1F", "1e999", "-1e999", "99999999999999999999999999999999999999999999k", "\xff\xfe",
                            "\xe2\x82\xac" "5", "k", "K", "12,5" };

    // Runs every spec in the table against every text, so a newly added rule gets the same checks.
    for (const auto& spec : vela::parameterTable())
        for (auto* t : texts)
        {
            // This call passes no interval, unlike read above.
            const float v = vela::textToValue (spec.text, juce::String::fromUTF8 (t), spec.start, spec.end);
            // Only finiteness is required here; which value the junk maps to is left to each rule.
            EXPECT_TRUE (std::isfinite (v)) << *spec.id << " from '" << t << "'";
        }
}

TEST (ParameterText, ReadNumberTakesTheLongestLeadingDecimal)
{
    // The parser skips leading spaces and takes an optional sign, digits, an optional point and an
    // exponent only when digits follow it, so "1e" reads 1. Text with no leading number reads 0,
    // which is why "nan", "inf" and "abc" give 0. "0x10" stops at the x and reads 0, and "12,5"
    // stops at the comma and reads 12.
    const struct { const char* text; float value; } cases[] = {
        { "", 0.0f }, { "abc", 0.0f }, { "  -2.5xyz", -2.5f }, { "+.5", 0.5f }, { "3.", 3.0f },
        { "1e3", 1000.0f }, { "1e", 1.0f }, { "2E-1", 0.2f }, { "nan", 0.0f }, { "inf", 0.0f },
        { "0x10", 0.0f }, { "12,5", 12.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (vela::text::readNumber (c.text), c.value) << c.text;

    // An exponent past the float range saturates to the largest finite float of the matching sign,
    // rather than giving infinity.
    EXPECT_EQ (vela::text::readNumber ("1e999"), std::numeric_limits<float>::max());
    EXPECT_EQ (vela::text::readNumber ("-1e999"), -std::numeric_limits<float>::max());
}

TEST (ParameterText, ParametersUseTheirRules)
{
    VelaProcessor processor;
    auto* mix = processor.getValueTreeState().getParameter (VelaProcessor::paramMixKnob);
    // A maximum length of 2 still yields the whole "35 % Dry", so this rule's text is not
    // shortened to that length.
    EXPECT_EQ (mix->getText (mix->convertTo0to1 (0.35f), 2), "35 % Dry");
    EXPECT_FLOAT_EQ (mix->convertFrom0to1 (mix->getValueForText ("50 % Dry")), 0.5f);

    // Huge typed values end at the range's edge.
    auto* hpf = processor.getValueTreeState().getParameter (VelaProcessor::pHpfSldr);
    // The number saturates before the k scaling, and the result is clamped to the range's end,
    // 7500 Hz.
    EXPECT_FLOAT_EQ (hpf->convertFrom0to1 (hpf->getValueForText ("1e999k")), 7500.0f);
}
