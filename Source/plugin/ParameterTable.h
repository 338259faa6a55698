#pragma once

#include "ParameterText.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vela
{
/** The 56 host parameters, in host order. */
enum class ParamIndex : int
{
    paramInfoDump,
    pHpfSldr,
    paramHighCutoff,
    pHpfSteppedSldr,
    paramHighcutSteppedSlider,
    paramNotchPeakOne,
    paramNotchPeakTwo,
    paramOnOffToggle,
    paramRangeInOutOneSlider,
    paramRangeInOutTwoSlider,
    paramRangeOneState,
    paramRangeTwoState,
    paramNotchPeakOneState,
    paramNotchPeakTwoState,
    paramMixKnob,
    pHpfResSldr,
    paramHighCutResonance,
    paramMainOutVol,
    paramOversamplingButton,
    paramDriveSlider,
    paramAttackSliderOne,
    paramReleaseSliderOne,
    paramAmountSliderOne,
    paramAttackSliderTwo,
    paramReleaseSliderTwo,
    paramAmountSliderTwo,
    paramEnvelopeSwitch,
    paramEnvelopeSwitch2,
    pHpfAvtBtn,
    paramHighcutOnOffButton,
    paramEnvSpeedOne,
    paramEnvSpeedTwo,
    paramOversamplingTypeSlider,
    paramPhaseFlipButtonForDry,
    paramPhaseFlipButtonForWet,
    pHpfSlopeSldr,
    paramHighcutFilterSlopeSlider,
    paramDrivePosSlider,
    paramRangeOneOnOffButton,
    paramRangeTwoOnOffButton,
    paramOverDriveButton,
    paramWetDelaySlider,
    paramSideChainButton,
    paramSteppedButton,
    paramEnvOneOnOffButton,
    paramEnvTwoOnOffButton,
    paramPeakTypeOneButton,
    paramPeakTypeTwoButton,
    pHpfEnvLevelSldr,
    paramEnvLevelHighcutSlider,
    paramMuButton,
    paramDelayPosButton,
    paramMasterOutSlider,
    pLpfTypeBtn,
    paramAltOverDriveButton,
    pBiasSlider,
    count
};

constexpr int numParameters = (int) ParamIndex::count;

/** One row of the parameter table. */
struct ParameterSpec
{
    const juce::String* id; ///< one of the VelaProcessor identifier members
    const char* name;       ///< display name before translation
    float start, end, interval, skew;
    float defaultValue;     ///< may lie outside [start, end]; the host then starts at the nearest end
    bool spaceLabel;        ///< label " " instead of ""
    TextRule text;
};

/** The parameter table, in host order. */
const std::array<ParameterSpec, numParameters>& parameterTable();

inline const ParameterSpec& parameterSpec (ParamIndex index) { return parameterTable()[(size_t) index]; }

/** Position of a parameter identifier in the table, or -1. */
int indexOfParameter (const juce::String& id) noexcept;

} // namespace vela
