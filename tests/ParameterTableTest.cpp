/*
 * Checks the parameter set that a newly built VelaProcessor shows the host against a hand-written
 * table. Each row's id, name, label, flags, exact range and starting value are compared by index,
 * in host order. Further tests read the raw skew mapping at mid-travel and the snapping of the
 * envelope-speed range. Others read the audio thread's copies through getParameterValue: these
 * start at the default column rather than the clamped one, and a host change reaches them for
 * every parameter but Dump Info.
 */
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One row per host parameter, in host order. start, end, interval and skew are compared with
// EXPECT_EQ, so each literal must be the same float the parameter table uses, not merely a close
// one.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    // The table's default clamped into [start, end]. For example, EF1 REL defaults to 2000 and is
    // clamped to 1900, EF2 REL defaults to 1 and is raised to 5, and LPF Stp defaults to 0 and is
    // raised to 1, as the copies test below shows.
    float startingValue;
    // Compared exactly, so the rows that expect a single space differ from the rows that expect an
    // empty label.
    const char* label;
};

// Host order; the starting value is the default clamped into the range.
const ExpectedParameter expectedParameters[] = {
    { "ov_vela_infodump", "Dump Info", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_lcut", "HPF", 20.0f, 7500.0f, 0.001f, 0.5f, 20.0f, "" },
    { "ov_vela_hcut", "LPF", 40.0f, 24000.0f, 0.001f, 0.5f, 20000.0f, "" },
    { "ov_vela_lcutstpslr", "HPF Stp", 0.0f, 10.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_hcutstpslr", "LPF Stp", 1.0f, 11.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_np1", "N/P1", 20.0f, 20000.0f, 0.001f, 0.45f, 20.0f, "" },
    { "ov_vela_np2", "N/P2", 20.0f, 20000.0f, 0.001f, 0.45f, 20.0f, "" },
    { "ov_vela_onoff", "Bypass", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_rio1", "N/P1 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_rio2", "N/P2 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_range1", "RNG1", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_range2", "RNG2", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_np1st", "N/P1 CRV", 0.0f, 5.0f, 1.0f, 1.0f, 3.0f, "" },
    { "ov_vela_np2st", "N/P2 CRV", 0.0f, 5.0f, 1.0f, 1.0f, 3.0f, "" },
    { "ov_vela_mix", "Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "" },
    { "ov_vela_lcutres", "HPF RES", 0.3f, 10.0f, 0.00001f, 0.5f, 0.707f, "" },
    { "ov_vela_hcutres", "LPF RES", 0.3f, 10.0f, 0.00001f, 0.5f, 0.707f, "" },
    { "ov_vela_moutvol", "OUTPUT W", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "" },
    { "ov_vela_os", "OS ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_drive", "DRV", 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f, "" },
    { "ov_vela_attack", "EF1 ATK", 0.25f, 1900.0f, 0.000001f, 0.3f, 0.25f, "" },
    { "ov_vela_release", "EF1 REL", 5.0f, 1900.0f, 0.000001f, 0.5f, 1900.0f, "" },
    { "ov_vela_amount", "EF1 AMT", -1.0f, 1.0f, 0.0001f, 1.0f, 0.0f, "" },
    { "ov_vela_attack2", "EF2 ATK", 0.25f, 2900.0f, 0.000001f, 0.3f, 0.25f, "" },
    { "ov_vela_release2", "EF2 REL", 5.0f, 1900.0f, 0.000001f, 0.5f, 5.0f, "" },
    { "ov_vela_amount2", "EF2 AMT", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, "" },
    { "ov_vela_envsw", "EF1 ROUTE", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_envsw2", "EF2 ROUTE", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_lconoff", "HPF ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_hconoff", "LPF ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_envsp1", "EF1 SPEED", 0.0011f, 0.0015f, 0.0002f, 1.0f, 0.0015f, "" },
    { "ov_vela_envsp2", "EF2 SPEED", 0.0011f, 0.0015f, 0.0002f, 1.0f, 0.0015f, "" },
    { "ov_vela_ostype", "OS TYPE", 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ov_vela_dphase", "PHASE D", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_wphase", "PHASE W", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_lcslope", "HPF SLOPE", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_hcslope", "LPF SLOPE", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_drvpos", "DRV ROUTE", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_range1sw", "RNG1 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_range2sw", "RNG2 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_overdrv", "OD ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_wetdly", "DELAY", 0.0f, 99.0f, 0.1f, 1.0f, 0.0f, " " },
    { "ov_vela_sidechain", "SC ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_stepped", "STEP ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_env1onoff", "EF1 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_env2onoff", "EF2 ACTV", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, " " },
    { "ov_vela_peaktype1", "PEAK1", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, " " },
    { "ov_vela_peaktype2", "PEAK2", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, " " },
    { "ov_vela_envtunehpf", "EF1 LEVEL", -12.0f, 24.0f, 0.1f, 0.64f, 0.0f, "" },
    { "ov_vela_envtunehighcut", "EF2 LEVEL", -12.0f, 24.0f, 0.1f, 0.64f, 0.0f, "" },
    { "ov_vela_mu", "Mu", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_delaypos", "Delay @ :", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_masterout", "M. Out :", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, "" },
    { "ov_vela_lpfxbtn", "LPF SW.", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_altdrivebtn", "OD Type", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ov_vela_bias_sldr", "Bias", -36.0f, 9.0f, 0.001f, 3.1f, 0.0f, "" }
};

juce::RangedAudioParameter& parameterAt (VelaProcessor& p, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]);
}
} // namespace

TEST (ParameterSet, HostSeesTheTableInOrder)
{
    VelaProcessor processor;
    // Asserted rather than expected, so a parameter added or removed stops the test here instead
    // of letting the loop read past the end of expectedParameters.
    ASSERT_EQ (processor.getParameters().size(), (int) std::size (expectedParameters));

    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto& param = parameterAt (processor, i);
        // Tags every failure in this iteration with the row's id, so a mismatch names the
        // parameter.
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (param.getParameterID(), expected.id);
        // A maximum length of 100 is longer than any name in the table, so no expected name is cut
        // short.
        EXPECT_EQ (param.getName (100), expected.name);
        EXPECT_EQ (param.getLabel(), expected.label);
        EXPECT_EQ (param.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (param.isAutomatable());
        EXPECT_FALSE (param.isMetaParameter());
        EXPECT_EQ (param.getVersionHint(), 1);

        const auto& range = param.getNormalisableRange();
        EXPECT_EQ (range.start, expected.start);
        EXPECT_EQ (range.end, expected.end);
        EXPECT_EQ (range.interval, expected.interval);
        EXPECT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // getDefaultValue is normalised to 0..1; mapping it back through the range compares the
        // starting value in the parameter's own units. FLOAT_EQ absorbs the rounding of that round
        // trip.
        EXPECT_FLOAT_EQ (param.convertFrom0to1 (param.getDefaultValue()), expected.startingValue);
        // A new instance has not been moved, so its current value must equal its default.
        EXPECT_FLOAT_EQ (param.convertFrom0to1 (param.getValue()), expected.startingValue);
    }
}

// With skew s, convertFrom0to1(0.5) is start + (end - start) * 0.5^(1/s). For HPF that is 20 +
// 7480 * 0.5^2 = 20 + 1870 = 1890.
TEST (ParameterSet, SkewedKnobsReachTheirMidTravelValues)
{
    VelaProcessor processor;
    auto& tree = processor.getValueTreeState();

    const struct { const juce::String& id; float mid; float tolerance; } cases[] = {
        { VelaProcessor::pHpfSldr, 1890.0f, 0.5f },
        { VelaProcessor::paramHighCutoff, 6030.0f, 0.5f },
        { VelaProcessor::paramNotchPeakOne, 4302.0f, 1.0f },
        { VelaProcessor::pHpfResSldr, 2.725f, 0.001f },
        { VelaProcessor::paramAttackSliderOne, 188.7f, 0.1f },
        { VelaProcessor::paramReleaseSliderOne, 478.75f, 0.01f },
        { VelaProcessor::paramAttackSliderTwo, 287.9f, 0.1f },
        { VelaProcessor::pHpfEnvLevelSldr, 0.19f, 0.01f },
        { VelaProcessor::pBiasSlider, -0.02f, 0.01f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Undo the interval snapping by reading the raw skew mapping at 0.5.
        auto range = tree.getParameter (c.id)->getNormalisableRange();
        // range is a local copy, so clearing interval changes nothing in the processor. It only
        // stops convertFrom0to1 from snapping the mid value onto the interval grid.
        range.interval = 0.0f;
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.mid, c.tolerance);
    }
}

TEST (ParameterSet, SpeedSwitchesHaveThreeLegalValues)
{
    VelaProcessor processor;
    auto* speed = processor.getValueTreeState().getParameter (VelaProcessor::paramEnvSpeedOne);
    const auto& range = speed->getNormalisableRange();

    // With range 0.0011..0.0015 and interval 0.0002, the legal values are 0.0011, 0.0013 and
    // 0.0015, and each probe rounds to the nearest step. For example, (0.00119 - 0.0011) / 0.0002
    // = 0.45 rounds to step 0, and (0.00131 - 0.0011) / 0.0002 = 1.05 rounds to step 1.
    EXPECT_FLOAT_EQ (range.snapToLegalValue (0.00119f), 0.0011f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (0.00131f), 0.0013f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (0.00149f), 0.0015f);
}

TEST (ParameterSet, CopiesStartAtTheDefaultColumnEvenOutsideTheRange)
{
    VelaProcessor processor;

    // The audio thread's copies keep the table's defaults; only the host view is clamped.
    EXPECT_EQ (processor.getParameterValue (vela::ParamIndex::paramReleaseSliderOne), 2000.0f);
    // The copy keeps 1, below the host range's start of 5; the next line's 0 is likewise below LPF
    // Stp's start of 1.
    EXPECT_EQ (processor.getParameterValue (vela::ParamIndex::paramReleaseSliderTwo), 1.0f);
    EXPECT_EQ (processor.getParameterValue (vela::ParamIndex::paramHighcutSteppedSlider), 0.0f);
    EXPECT_EQ (processor.getParameterValue (vela::ParamIndex::paramOnOffToggle), 1.0f);
}

TEST (ParameterSet, ChangesReachTheCopiesExceptDumpInfo)
{
    VelaProcessor processor;
    auto& tree = processor.getValueTreeState();

    // The value is normalised, but Mix spans 0..1 with skew 1, so 0.25 normalised is also 0.25 in
    // the copy.
    tree.getParameter (VelaProcessor::paramMixKnob)->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (processor.getParameterValue (vela::ParamIndex::paramMixKnob), 0.25f);

    tree.getParameter (VelaProcessor::paramInfoDump)->setValueNotifyingHost (1.0f);
    // Setting Dump Info to 1 leaves its copy at 0, so this one change does not reach the copy.
    EXPECT_EQ (processor.getParameterValue (vela::ParamIndex::paramInfoDump), 0.0f);
}
