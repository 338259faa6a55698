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
    bool edit;       ///< a change counts as an edit of the loaded preset
};

namespace effects_detail
{
using P = ParamIndex;
constexpr Effect none = Effect::none, derived = Effect::derived, read = Effect::read, both = Effect::both;
constexpr bool dip = true, noDip = false, edit = true, noEdit = false;

// Every parameter, in the order a block derives them: a derivation that reads other settings
// comes after them. The switches that change the signal at once (a filter's topology, the
// oversampling and its latency, a phase, the drive's place, a cut-off that jumps) wait for a
// short dip; the on/off switch has its own crossfade, and the sidechain switch moves only
// control.
inline constexpr ParameterEffect table[] = {
    // parameter                        takes effect  shared work       dip    edit
    { P::pHpfSldr,                      derived,      noSharedWork,     noDip, noEdit },
    { P::paramHighCutoff,               derived,      noSharedWork,     noDip, noEdit },
    { P::paramNotchPeakOne,             derived,      noSharedWork,     noDip, noEdit },
    { P::paramNotchPeakTwo,             derived,      noSharedWork,     noDip, noEdit },
    { P::pHpfResSldr,                   both,         resonanceWork,    noDip, edit },
    { P::paramHighCutResonance,         both,         resonanceWork,    noDip, edit },
    { P::pHpfSteppedSldr,               none,         noSharedWork,     noDip, noEdit },
    { P::paramHighcutSteppedSlider,     none,         noSharedWork,     noDip, noEdit },
    { P::paramRangeInOutOneSlider,      derived,      noSharedWork,     dip,   edit },
    { P::paramRangeInOutTwoSlider,      derived,      noSharedWork,     dip,   edit },
    { P::paramRangeOneState,            derived,      noSharedWork,     dip,   edit },
    { P::paramRangeTwoState,            both,         noSharedWork,     dip,   edit },
    { P::paramNotchPeakOneState,        derived,      noSharedWork,     dip,   edit },
    { P::paramNotchPeakTwoState,        derived,      noSharedWork,     dip,   edit },
    { P::paramMixKnob,                  derived,      noSharedWork,     noDip, edit },
    { P::paramMainOutVol,               derived,      noSharedWork,     noDip, noEdit },
    { P::paramMasterOutSlider,          derived,      noSharedWork,     noDip, noEdit },
    { P::paramOversamplingButton,       both,         noSharedWork,     dip,   edit },
    { P::paramOversamplingTypeSlider,   both,         noSharedWork,     dip,   edit },
    { P::paramDriveSlider,              both,         driveWork,        noDip, noEdit },
    { P::paramAttackSliderOne,          derived,      noSharedWork,     noDip, noEdit },
    { P::paramReleaseSliderOne,         derived,      noSharedWork,     noDip, noEdit },
    { P::paramAmountSliderOne,          both,         noSharedWork,     noDip, noEdit },
    { P::paramAttackSliderTwo,          derived,      noSharedWork,     noDip, noEdit },
    { P::paramReleaseSliderTwo,         derived,      noSharedWork,     noDip, noEdit },
    { P::paramAmountSliderTwo,          both,         noSharedWork,     noDip, noEdit },
    { P::pHpfEnvLevelSldr,              read,         noSharedWork,     noDip, noEdit },
    { P::paramEnvLevelHighcutSlider,    read,         noSharedWork,     noDip, noEdit },
    { P::paramEnvelopeSwitch,           both,         noSharedWork,     dip,   noEdit },
    { P::paramEnvelopeSwitch2,          both,         noSharedWork,     dip,   noEdit },
    { P::pHpfAvtBtn,                    both,         noSharedWork,     dip,   edit },
    { P::paramHighcutOnOffButton,       both,         noSharedWork,     dip,   edit },
    { P::paramEnvSpeedOne,              derived,      noSharedWork,     dip,   noEdit },
    { P::paramEnvSpeedTwo,              derived,      noSharedWork,     dip,   noEdit },
    { P::pHpfSlopeSldr,                 both,         noSharedWork,     dip,   edit },
    { P::paramHighcutFilterSlopeSlider, both,         noSharedWork,     dip,   edit },
    { P::paramWetDelaySlider,           derived,      noSharedWork,     noDip, noEdit },
    { P::paramMuButton,                 both,         noSharedWork,     dip,   edit },
    { P::paramAltOverDriveButton,       both,         driveModulesWork, dip,   edit },
    { P::pLpfTypeBtn,                   read,         noSharedWork,     dip,   edit },
    { P::pBiasSlider,                   derived,      noSharedWork,     noDip, edit },
    { P::paramOnOffToggle,              both,         noSharedWork,     noDip, edit },
    { P::paramPhaseFlipButtonForDry,    read,         noSharedWork,     dip,   edit },
    { P::paramPhaseFlipButtonForWet,    read,         noSharedWork,     dip,   edit },
    { P::paramSideChainButton,          read,         noSharedWork,     noDip, edit },
    { P::paramDrivePosSlider,           read,         noSharedWork,     dip,   noEdit },
    { P::paramRangeOneOnOffButton,      none,         noSharedWork,     dip,   noEdit },
    { P::paramRangeTwoOnOffButton,      none,         noSharedWork,     dip,   noEdit },
    { P::paramOverDriveButton,          read,         noSharedWork,     dip,   noEdit },
    { P::paramDelayPosButton,           read,         noSharedWork,     dip,   edit },
    { P::paramSteppedButton,            both,         noSharedWork,     dip,   edit },
    { P::paramEnvOneOnOffButton,        both,         noSharedWork,     dip,   edit },
    { P::paramEnvTwoOnOffButton,        both,         noSharedWork,     dip,   edit },
    { P::paramPeakTypeOneButton,        both,         noSharedWork,     dip,   edit },
    { P::paramPeakTypeTwoButton,        both,         noSharedWork,     dip,   edit },
    { P::paramInfoDump,                 none,         noSharedWork,     noDip, noEdit },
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

/** Change flags of the parameters whose change counts as an edit. */
inline constexpr EngineSettings::Changes editParameters = effects_detail::flagsWhere ([] (const ParameterEffect& r) { return r.edit; });

/** Change flags of the parameters that feed a piece of shared work. */
constexpr EngineSettings::Changes parametersFeeding (SharedWork work) noexcept
{
    return effects_detail::flagsWhere ([work] (const ParameterEffect& r) { return (r.shared & work) != 0; });
}
} // namespace vela
