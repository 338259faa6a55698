/*
 * Defines the identifier string of each processor parameter, then builds one table row per
 * parameter holding its id, display name, range, default, label flag and text rule. Rows hold the
 * addresses of those identifier members, not copies, so the table and the processor always refer
 * to the same strings. parameterSpec indexes the table by ParamIndex, so the row order is the
 * parameter order. indexOfParameter searches the table by id text. The table is built once, on the
 * first call to parameterTable, and is only read after that.
 */
#include "ParameterTable.h"

#include "VelaProcessor.h"

// The identifier strings live here, beside the table, and nowhere else.
const juce::String VelaProcessor::paramInfoDump { "ov_vela_infodump" };
// indexOfParameter compares these strings exactly and case-sensitively with juce::String equality,
// so changing one of these texts changes which id finds that parameter's row.
const juce::String VelaProcessor::pHpfSldr { "ov_vela_lcut" };
const juce::String VelaProcessor::paramHighCutoff { "ov_vela_hcut" };
// The row for this id is a step selector over 0..10 with interval 1. valueToText shows step 0 as
// 20 and step 10 as 7500 through the hpfSteps list. Typed text that is not a step label goes
// through stepForTypedFrequency.
const juce::String VelaProcessor::pHpfSteppedSldr { "ov_vela_lcutstpslr" };
// The row for this id runs from 1 to 11. Steps 1 to 10 show 250 through 10000. Step 11 lies
// outside exactIndex's 1..10 scan, so pick falls back to OPEN. The row's default of 0 lies below
// its start.
const juce::String VelaProcessor::paramHighcutSteppedSlider { "ov_vela_hcutstpslr" };
const juce::String VelaProcessor::paramNotchPeakOne { "ov_vela_np1" };
const juce::String VelaProcessor::paramNotchPeakTwo { "ov_vela_np2" };
// The bypass row defaults to 1, which the bypass rule shows as OFF because index 1 of its list is
// OFF.
const juce::String VelaProcessor::paramOnOffToggle { "ov_vela_onoff" };
const juce::String VelaProcessor::paramRangeInOutOneSlider { "ov_vela_rio1" };
const juce::String VelaProcessor::paramRangeInOutTwoSlider { "ov_vela_rio2" };
const juce::String VelaProcessor::paramRangeOneState { "ov_vela_range1" };
const juce::String VelaProcessor::paramRangeTwoState { "ov_vela_range2" };
const juce::String VelaProcessor::paramNotchPeakOneState { "ov_vela_np1st" };
const juce::String VelaProcessor::paramNotchPeakTwoState { "ov_vela_np2st" };
// Under the dryPercent rule a mix value of 0.25 shows as 25 % Dry, and typing 25 reads back as
// 0.25.
const juce::String VelaProcessor::paramMixKnob { "ov_vela_mix" };
const juce::String VelaProcessor::pHpfResSldr { "ov_vela_lcutres" };
const juce::String VelaProcessor::paramHighCutResonance { "ov_vela_hcutres" };
const juce::String VelaProcessor::paramMainOutVol { "ov_vela_moutvol" };
const juce::String VelaProcessor::paramOversamplingButton { "ov_vela_os" };
const juce::String VelaProcessor::paramDriveSlider { "ov_vela_drive" };
// Attack and release rows use timeScale, which maps each row's own range onto 0..10. For EF1 ATK,
// 950.125 shows as (950.125 - 0.25) * 10 / 1899.75 = 5.00. EF2 ATK ends at 2900, so the same shown
// number stands for a different value there.
const juce::String VelaProcessor::paramAttackSliderOne { "ov_vela_attack" };
const juce::String VelaProcessor::paramReleaseSliderOne { "ov_vela_release" };
const juce::String VelaProcessor::paramAmountSliderOne { "ov_vela_amount" };
const juce::String VelaProcessor::paramAttackSliderTwo { "ov_vela_attack2" };
const juce::String VelaProcessor::paramReleaseSliderTwo { "ov_vela_release2" };
const juce::String VelaProcessor::paramAmountSliderTwo { "ov_vela_amount2" };
const juce::String VelaProcessor::paramEnvelopeSwitch { "ov_vela_envsw" };
const juce::String VelaProcessor::paramEnvelopeSwitch2 { "ov_vela_envsw2" };
const juce::String VelaProcessor::pHpfAvtBtn { "ov_vela_lconoff" };
const juce::String VelaProcessor::paramHighcutOnOffButton { "ov_vela_hconoff" };
// The speed rows allow 0.0011, 0.0013 and 0.0015 (interval 0.0002), which the speed rule shows as
// 1.0, 2.0 and 3.0. For 0.0013: 1 + 0.0002 * 2 / 0.0004 = 2.
const juce::String VelaProcessor::paramEnvSpeedOne { "ov_vela_envsp1" };
const juce::String VelaProcessor::paramEnvSpeedTwo { "ov_vela_envsp2" };
// OS TYPE steps 0, 1 and 2 show Vint., Intel. and HD, so the default of 1 shows Intel.
const juce::String VelaProcessor::paramOversamplingTypeSlider { "ov_vela_ostype" };
const juce::String VelaProcessor::paramPhaseFlipButtonForDry { "ov_vela_dphase" };
const juce::String VelaProcessor::paramPhaseFlipButtonForWet { "ov_vela_wphase" };
// Slope step 0 shows 12dB and step 1 shows 24dB. Step 2 falls to the last branch and shows 18dB,
// so the shown order does not ascend.
const juce::String VelaProcessor::pHpfSlopeSldr { "ov_vela_lcslope" };
const juce::String VelaProcessor::paramHighcutFilterSlopeSlider { "ov_vela_hcslope" };
const juce::String VelaProcessor::paramDrivePosSlider { "ov_vela_drvpos" };
const juce::String VelaProcessor::paramRangeOneOnOffButton { "ov_vela_range1sw" };
const juce::String VelaProcessor::paramRangeTwoOnOffButton { "ov_vela_range2sw" };
const juce::String VelaProcessor::paramOverDriveButton { "ov_vela_overdrv" };
const juce::String VelaProcessor::paramWetDelaySlider { "ov_vela_wetdly" };
const juce::String VelaProcessor::paramSideChainButton { "ov_vela_sidechain" };
// This row uses the wholeNumber rule with interval 1. A typed 1 is therefore matched against the
// step texts before readDroppingTwo could turn it into 0.
const juce::String VelaProcessor::paramSteppedButton { "ov_vela_stepped" };
const juce::String VelaProcessor::paramEnvOneOnOffButton { "ov_vela_env1onoff" };
const juce::String VelaProcessor::paramEnvTwoOnOffButton { "ov_vela_env2onoff" };
const juce::String VelaProcessor::paramPeakTypeOneButton { "ov_vela_peaktype1" };
const juce::String VelaProcessor::paramPeakTypeTwoButton { "ov_vela_peaktype2" };
const juce::String VelaProcessor::pHpfEnvLevelSldr { "ov_vela_envtunehpf" };
const juce::String VelaProcessor::paramEnvLevelHighcutSlider { "ov_vela_envtunehighcut" };
const juce::String VelaProcessor::paramMuButton { "ov_vela_mu" };
const juce::String VelaProcessor::paramDelayPosButton { "ov_vela_delaypos" };
const juce::String VelaProcessor::paramMasterOutSlider { "ov_vela_masterout" };
const juce::String VelaProcessor::pLpfTypeBtn { "ov_vela_lpfxbtn" };
const juce::String VelaProcessor::paramAltOverDriveButton { "ov_vela_altdrivebtn" };
// The bias rule rounds to three decimals before truncating. A stored -11.9996 becomes -12.000 and
// shows as -12 dB, not -11 dB.
const juce::String VelaProcessor::pBiasSlider { "ov_vela_bias_sldr" };

namespace vela
{
// Returns a reference to a function-local static, so every caller gets the same array. The
// language makes its construction happen exactly once, even when the first calls race on several
// threads.
const std::array<ParameterSpec, numParameters>& parameterTable()
{
    using P = ParameterSpec;

    // Columns follow ParameterSpec's field order: id, name, start, end, interval, skew, default,
    // spaceLabel, text rule. The outer braces initialise the std::array and the inner ones its
    // built-in array member. A row whose interval is 1 or more counts as stepped in textToValue's
    // step matching. Moving a row changes which spec parameterSpec returns for a ParamIndex.
    static const std::array<ParameterSpec, numParameters> table { {
        P { &VelaProcessor::paramInfoDump, "Dump Info", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::blank },
        P { &VelaProcessor::pHpfSldr, "HPF", 20.0f, 7500.0f, 0.001f, 0.5f, 20.0f, false, TextRule::frequencyWhole },
        P { &VelaProcessor::paramHighCutoff, "LPF", 40.0f, 24000.0f, 0.001f, 0.5f, 20000.0f, false, TextRule::frequencyWhole },
        P { &VelaProcessor::pHpfSteppedSldr, "HPF Stp", 0.0f, 10.0f, 1.0f, 1.0f, 0.0f, false, TextRule::hpfSteps },
        P { &VelaProcessor::paramHighcutSteppedSlider, "LPF Stp", 1.0f, 11.0f, 1.0f, 1.0f, 0.0f, false, TextRule::lpfSteps },
        P { &VelaProcessor::paramNotchPeakOne, "N/P1", 20.0f, 20000.0f, 0.001f, 0.45f, 20.0f, false, TextRule::frequencyDecimal },
        P { &VelaProcessor::paramNotchPeakTwo, "N/P2", 20.0f, 20000.0f, 0.001f, 0.45f, 20.0f, false, TextRule::frequencyDecimal },
        P { &VelaProcessor::paramOnOffToggle, "Bypass", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false, TextRule::bypass },
        P { &VelaProcessor::paramRangeInOutOneSlider, "N/P1 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::active },
        P { &VelaProcessor::paramRangeInOutTwoSlider, "N/P2 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::active },
        P { &VelaProcessor::paramRangeOneState, "RNG1", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, false, TextRule::range },
        P { &VelaProcessor::paramRangeTwoState, "RNG2", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, false, TextRule::range },
        P { &VelaProcessor::paramNotchPeakOneState, "N/P1 CRV", 0.0f, 5.0f, 1.0f, 1.0f, 3.0f, false, TextRule::curve },
        P { &VelaProcessor::paramNotchPeakTwoState, "N/P2 CRV", 0.0f, 5.0f, 1.0f, 1.0f, 3.0f, false, TextRule::curve },
        P { &VelaProcessor::paramMixKnob, "Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, false, TextRule::dryPercent },
        P { &VelaProcessor::pHpfResSldr, "HPF RES", 0.3f, 10.0f, 0.00001f, 0.5f, 0.707f, false, TextRule::twoDecimals },
        P { &VelaProcessor::paramHighCutResonance, "LPF RES", 0.3f, 10.0f, 0.00001f, 0.5f, 0.707f, false, TextRule::twoDecimals },
        P { &VelaProcessor::paramMainOutVol, "OUTPUT W", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, false, TextRule::decibels },
        P { &VelaProcessor::paramOversamplingButton, "OS ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::onOff },
        P { &VelaProcessor::paramDriveSlider, "DRV", 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f, false, TextRule::percent },
        P { &VelaProcessor::paramAttackSliderOne, "EF1 ATK", 0.25f, 1900.0f, 0.000001f, 0.3f, 0.0f, false, TextRule::timeScale },
        P { &VelaProcessor::paramReleaseSliderOne, "EF1 REL", 5.0f, 1900.0f, 0.000001f, 0.5f, 2000.0f, false, TextRule::timeScale },
        P { &VelaProcessor::paramAmountSliderOne, "EF1 AMT", -1.0f, 1.0f, 0.0001f, 1.0f, 0.0f, false, TextRule::amount },
        P { &VelaProcessor::paramAttackSliderTwo, "EF2 ATK", 0.25f, 2900.0f, 0.000001f, 0.3f, 0.0f, false, TextRule::timeScale },
        P { &VelaProcessor::paramReleaseSliderTwo, "EF2 REL", 5.0f, 1900.0f, 0.000001f, 0.5f, 1.0f, false, TextRule::timeScale },
        P { &VelaProcessor::paramAmountSliderTwo, "EF2 AMT", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, false, TextRule::amount },
        P { &VelaProcessor::paramEnvelopeSwitch, "EF1 ROUTE", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false, TextRule::routeOne },
        P { &VelaProcessor::paramEnvelopeSwitch2, "EF2 ROUTE", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false, TextRule::routeTwo },
        P { &VelaProcessor::pHpfAvtBtn, "HPF ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false, TextRule::onOff },
        P { &VelaProcessor::paramHighcutOnOffButton, "LPF ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false, TextRule::onOff },
        P { &VelaProcessor::paramEnvSpeedOne, "EF1 SPEED", 0.0011f, 0.0015f, 0.0002f, 1.0f, 0.0015f, false, TextRule::speed },
        P { &VelaProcessor::paramEnvSpeedTwo, "EF2 SPEED", 0.0011f, 0.0015f, 0.0002f, 1.0f, 0.0015f, false, TextRule::speed },
        P { &VelaProcessor::paramOversamplingTypeSlider, "OS TYPE", 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, false, TextRule::oversamplingType },
        P { &VelaProcessor::paramPhaseFlipButtonForDry, "PHASE D", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramPhaseFlipButtonForWet, "PHASE W", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::pHpfSlopeSldr, "HPF SLOPE", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, false, TextRule::slope },
        P { &VelaProcessor::paramHighcutFilterSlopeSlider, "LPF SLOPE", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, false, TextRule::slope },
        P { &VelaProcessor::paramDrivePosSlider, "DRV ROUTE", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::driveRoute },
        P { &VelaProcessor::paramRangeOneOnOffButton, "RNG1 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramRangeTwoOnOffButton, "RNG2 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramOverDriveButton, "OD ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramWetDelaySlider, "DELAY", 0.0f, 99.0f, 0.1f, 1.0f, 0.0f, true, TextRule::milliseconds },
        P { &VelaProcessor::paramSideChainButton, "SC ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramSteppedButton, "STEP ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::wholeNumber },
        P { &VelaProcessor::paramEnvOneOnOffButton, "EF1 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramEnvTwoOnOffButton, "EF2 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, true, TextRule::onOff },
        P { &VelaProcessor::paramPeakTypeOneButton, "PEAK1", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true, TextRule::peakType },
        P { &VelaProcessor::paramPeakTypeTwoButton, "PEAK2", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true, TextRule::peakType },
        P { &VelaProcessor::pHpfEnvLevelSldr, "EF1 LEVEL", -12.0f, 24.0f, 0.1f, 0.64f, 0.0f, false, TextRule::oneDecimal },
        P { &VelaProcessor::paramEnvLevelHighcutSlider, "EF2 LEVEL", -12.0f, 24.0f, 0.1f, 0.64f, 0.0f, false, TextRule::oneDecimal },
        P { &VelaProcessor::paramMuButton, "Mu", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::oneDecimal },
        P { &VelaProcessor::paramDelayPosButton, "Delay @ :", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::delayPosition },
        P { &VelaProcessor::paramMasterOutSlider, "M. Out :", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, false, TextRule::decibelsTight },
        P { &VelaProcessor::pLpfTypeBtn, "LPF SW.", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::oneDecimal },
        P { &VelaProcessor::paramAltOverDriveButton, "OD Type", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, false, TextRule::oneDecimal },
        P { &VelaProcessor::pBiasSlider, "Bias", -36.0f, 9.0f, 0.001f, 3.1f, 0.0f, false, TextRule::biasDecibels }
    } };

    // The reference stays valid until static destruction at program exit, so callers may keep it
    // or pointers into it.
    return table;
}

// Searches linearly in row order and returns the first row whose identifier text equals id
// exactly. An id that matches no row gives -1. The cost grows with the table's size on every call.
int indexOfParameter (const juce::String& id) noexcept
{
    const auto& table = parameterTable();

    // The index is returned as int so that -1 can mark no match; row indices of this table fit in
    // int.
    for (size_t i = 0; i < table.size(); ++i)
        if (*table[i].id == id)
            return (int) i;

    return -1;
}

} // namespace vela
