/*
 * Checks that parseAssignment turns "NAME=VALUE" text into a parameter index and a plain value in
 * the parameter's own units. The key can be the ID with or without its prefix, or the display
 * name; the value can be a number or the text the parameter shows, in any case and with spaces.
 * Bad text gives no value and an error message holding the reason. Each table row is streamed into
 * its failure message, so a broken row names itself.
 */
#include "ParameterAssignment.h"

#include <gtest/gtest.h>

using velarender::parseAssignment;
using P = vela::ParamIndex;

TEST (ParameterAssignment, ReadsIdsNamesAndTheParametersOwnTexts)
{
    // One accepted line: the text, the parameter it must pick and the value it must yield.
    const struct
    {
        const char* text;
        P index;
        float value;
    } cases[] = {
        {"ov_vela_drive=0.5", P::paramDriveSlider, 0.5f}, // ID, plain number in the parameter's units
        {"drive=0.5", P::paramDriveSlider, 0.5f},         // ID without the prefix
        {"DRV=50 %", P::paramDriveSlider, 0.5f},          // display name, the displayed text
        {"HPF=2k", P::pHpfSldr, 2000.0f},                 // k-suffix
        {"hpf = 2K", P::pHpfSldr, 2000.0f},               // any case, spaces
        {"LPF SLOPE=24dB", P::paramHighcutFilterSlopeSlider, 1.0f},
        {"OS TYPE=HD", P::paramOversamplingTypeSlider, 2.0f},
        {"EF1 ACTV=ON", P::paramEnvOneOnOffButton, 1.0f}, // a switch's "ON" is 1 ...
        {"Bypass=ON", P::paramOnOffToggle, 0.0f},         // ... but "Bypass" shows ON when bypassed
        {"Mix=50 % Dry", P::paramMixKnob, 0.5f},
        {"LPF Stp=OPEN", P::paramHighcutSteppedSlider, 11.0f},
        {"HPF Stp=70", P::pHpfSteppedSldr, 1.0f}, // the shown frequency, not a number of steps
        {"M. Out=3.0dB", P::paramMasterOutSlider, 3.0f},
        {"M. Out :=-3", P::paramMasterOutSlider, -3.0f},
        {"EF1 SPEED=2.0", P::paramEnvSpeedOne, 0.0013f},
        {"RNG2=x100", P::paramRangeTwoState, 2.0f},
        {"N/P1 CRV=Notch-2", P::paramNotchPeakOneState, 1.0f},
        {"Bias=-36", P::pBiasSlider, -36.0f},
    };

    for (const auto& c : cases)
    {
        juce::String error;
        // The returned optional is checked before use, and ASSERT ends the whole test at the first
        // unparsed row.
        const auto a = parseAssignment (c.text, error);
        ASSERT_TRUE (a.has_value()) << c.text << ": " << error;
        EXPECT_EQ (a->index, c.index) << c.text;
        // The tolerance is absolute, so for large values it means exact equality: near 2000 the
        // float spacing is about 1.2e-4, far above 1e-6.
        EXPECT_NEAR (a->value, c.value, 1.0e-6f) << c.text;
    }
}

TEST (ParameterAssignment, RefusesWithAReason)
{
    // The reason is a substring searched for in the error, not the whole message.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"ov_vela_nothing=1", "unknown parameter"},
        {"HPF", "needs ID=VALUE"},
        {"HPF=", "no value"},
        {"HPF=9000", "out of range"},
        {"HPF=loud", "not a number"},
        {"DRV=1.5", "out of range"},
        {"OS TYPE=Turbo", "Vint., Intel., HD"}, // names the legal texts
        {"Mix=nan", "not a number"},
        {"EF1 ATK=1e39", "out of range"},
    };

    for (const auto& c : cases)
    {
        juce::String error;
        // EXPECT, not ASSERT, so every refusal row runs even after one fails.
        EXPECT_FALSE (parseAssignment (c.text, error).has_value()) << c.text;
        EXPECT_TRUE (error.contains (c.reason)) << c.text << " gave: " << error;
    }
}
