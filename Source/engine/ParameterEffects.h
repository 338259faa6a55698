#pragma once

#include "engine/EngineSettings.h"
#include "engine/ParamIndex.h"

#include <iterator>

namespace vela
{
/** Where a parameter's value takes effect in the signal path. Its ID, range and text are in
    the plug-in's parameter table, under the same index. */
enum class Effect
{
    none,    ///< nowhere: the editor's own controls and requests
    derived, ///< derived into the stages' settings at the start of the block that takes it
    read,    ///< read from the block's settings where it acts
    both     ///< derived at the start of the block, and read where it acts
};

/** Work that several parameters feed, done once per block after all of them are derived. */
enum SharedWork : unsigned
{
    noSharedWork = 0,
    driveWork = 1u << 0,        ///< the drive section's cascade and tone, and the mojo drives
    driveModulesWork = 1u << 1, ///< the overdrive modules restarted at their working point
    resonanceWork = 1u << 2     ///< the filters' resonances and the harmonics drive
};

/** One parameter's row. */
struct ParameterEffect
{
    ParamIndex index;
    Effect effect;
    unsigned shared; ///< SharedWork flags
    bool ducked;     ///< waits for the switch's dip to silence before it takes effect
};

namespace effects_detail
{
using P = ParamIndex;
constexpr Effect none = Effect::none, derived = Effect::derived, read = Effect::read, both = Effect::both;
constexpr bool dip = true, noDip = false;

// Every parameter, in the order a block derives them: a derivation that reads other settings
// comes after them. The switches that change the signal at once (a filter's topology, the
// oversampling and its latency, a phase, the drive's place, a cut-off that jumps) wait for a
// short dip; the on/off switch has its own crossfade, and the sidechain switch moves only
// control.
inline constexpr ParameterEffect table[] = {
    // parameter                        takes effect  shared work       dip
    { P::pHpfSldr,                      derived,      noSharedWork,     noDip },
    { P::paramHighCutoff,               derived,      noSharedWork,     noDip },
    { P::paramNotchPeakOne,             derived,      noSharedWork,     noDip },
    { P::paramNotchPeakTwo,             derived,      noSharedWork,     noDip },
    { P::pHpfResSldr,                   both,         resonanceWork,    noDip },
    { P::paramHighCutResonance,         both,         resonanceWork,    noDip },
    { P::pHpfSteppedSldr,               none,         noSharedWork,     noDip },
    { P::paramHighcutSteppedSlider,     none,         noSharedWork,     noDip },
    { P::paramRangeInOutOneSlider,      derived,      noSharedWork,     dip },
    { P::paramRangeInOutTwoSlider,      derived,      noSharedWork,     dip },
    { P::paramRangeOneState,            derived,      noSharedWork,     dip },
    { P::paramRangeTwoState,            both,         noSharedWork,     dip },
    { P::paramNotchPeakOneState,        derived,      noSharedWork,     dip },
    { P::paramNotchPeakTwoState,        derived,      noSharedWork,     dip },
    { P::paramMixKnob,                  derived,      noSharedWork,     noDip },
    { P::paramMainOutVol,               derived,      noSharedWork,     noDip },
    { P::paramMasterOutSlider,          derived,      noSharedWork,     noDip },
    { P::paramOversamplingButton,       both,         noSharedWork,     dip },
    { P::paramOversamplingTypeSlider,   both,         noSharedWork,     dip },
    { P::paramDriveSlider,              both,         driveWork,        noDip },
    { P::paramAttackSliderOne,          derived,      noSharedWork,     noDip },
    { P::paramReleaseSliderOne,         derived,      noSharedWork,     noDip },
    { P::paramAmountSliderOne,          both,         noSharedWork,     noDip },
    { P::paramAttackSliderTwo,          derived,      noSharedWork,     noDip },
    { P::paramReleaseSliderTwo,         derived,      noSharedWork,     noDip },
    { P::paramAmountSliderTwo,          both,         noSharedWork,     noDip },
    { P::pHpfEnvLevelSldr,              read,         noSharedWork,     noDip },
    { P::paramEnvLevelHighcutSlider,    read,         noSharedWork,     noDip },
    { P::paramEnvelopeSwitch,           both,         noSharedWork,     dip },
    { P::paramEnvelopeSwitch2,          both,         noSharedWork,     dip },
    { P::pHpfAvtBtn,                    both,         noSharedWork,     dip },
    { P::paramHighcutOnOffButton,       both,         noSharedWork,     dip },
    { P::paramEnvSpeedOne,              derived,      noSharedWork,     dip },
    { P::paramEnvSpeedTwo,              derived,      noSharedWork,     dip },
    { P::pHpfSlopeSldr,                 both,         noSharedWork,     dip },
    { P::paramHighcutFilterSlopeSlider, both,         noSharedWork,     dip },
    { P::paramWetDelaySlider,           derived,      noSharedWork,     noDip },
    { P::paramMuButton,                 both,         noSharedWork,     dip },
    { P::paramAltOverDriveButton,       both,         driveModulesWork, dip },
    { P::pLpfTypeBtn,                   read,         noSharedWork,     dip },
    { P::pBiasSlider,                   derived,      noSharedWork,     noDip },
    { P::paramOnOffToggle,              both,         noSharedWork,     noDip },
    { P::paramPhaseFlipButtonForDry,    read,         noSharedWork,     dip },
    { P::paramPhaseFlipButtonForWet,    read,         noSharedWork,     dip },
    { P::paramSideChainButton,          read,         noSharedWork,     noDip },
    { P::paramDrivePosSlider,           read,         noSharedWork,     dip },
    { P::paramRangeOneOnOffButton,      none,         noSharedWork,     dip },
    { P::paramRangeTwoOnOffButton,      none,         noSharedWork,     dip },
    { P::paramOverDriveButton,          read,         noSharedWork,     dip },
    { P::paramDelayPosButton,           read,         noSharedWork,     dip },
    { P::paramSteppedButton,            both,         noSharedWork,     dip },
    { P::paramEnvOneOnOffButton,        both,         noSharedWork,     dip },
    { P::paramEnvTwoOnOffButton,        both,         noSharedWork,     dip },
    { P::paramPeakTypeOneButton,        both,         noSharedWork,     dip },
    { P::paramPeakTypeTwoButton,        both,         noSharedWork,     dip },
    { P::paramInfoDump,                 none,         noSharedWork,     noDip },
};

template <typename Predicate>
constexpr EngineSettings::Changes flagsWhere (Predicate predicate) noexcept
{
    EngineSettings::Changes flags = 0;

    for (const auto& row : table)
        if (predicate (row))
            flags |= EngineSettings::flag (row.index);

    return flags;
}

constexpr bool listsEveryParameterOnce() noexcept
{
    EngineSettings::Changes seen = 0;

    for (const auto& row : table)
    {
        if ((seen & EngineSettings::flag (row.index)) != 0)
            return false;

        seen |= EngineSettings::flag (row.index);
    }

    return seen == (~EngineSettings::Changes { 0 } >> (64 - numParameters));
}

static_assert (std::size (table) == (size_t) numParameters && listsEveryParameterOnce());
} // namespace effects_detail

/** The table, in derivation order. */
inline constexpr auto& parameterEffects = effects_detail::table;

/** Change flags of the parameters a block derives settings from. */
inline constexpr EngineSettings::Changes derivedParameters =
    effects_detail::flagsWhere ([] (const ParameterEffect& r) { return r.effect == Effect::derived || r.effect == Effect::both; });

/** Change flags of the switches that wait for the dip. */
inline constexpr EngineSettings::Changes duckedSwitches = effects_detail::flagsWhere ([] (const ParameterEffect& r) { return r.ducked; });

/** Change flags of the parameters that feed a piece of shared work. */
constexpr EngineSettings::Changes parametersFeeding (SharedWork work) noexcept
{
    return effects_detail::flagsWhere ([work] (const ParameterEffect& r) { return (r.shared & work) != 0; });
}
} // namespace vela
