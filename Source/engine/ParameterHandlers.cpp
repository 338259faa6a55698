#include "engine/VelaEngine.h"

#include "dsp/NotchPeakQTable.h"

using vela::ParamIndex;

// Two halves. setParameter runs on any thread and only stores the value and its change flag.
// applySetting runs on the audio thread at the start of a block (or while preparing) and
// derives every stage's settings from the values that block took, so no stage is ever touched
// by another thread.

namespace
{
// Parameters whose change marks the state as edited; the switches whose setting reruns one of
// them count too.
constexpr bool isEdit (ParamIndex p) noexcept
{
    switch (p)
    {
        case ParamIndex::paramOnOffToggle:
        case ParamIndex::paramRangeInOutOneSlider:
        case ParamIndex::paramRangeInOutTwoSlider:
        case ParamIndex::paramRangeOneState:
        case ParamIndex::paramRangeTwoState:
        case ParamIndex::paramNotchPeakOneState:
        case ParamIndex::paramNotchPeakTwoState:
        case ParamIndex::paramMixKnob:
        case ParamIndex::pHpfResSldr:
        case ParamIndex::paramHighCutResonance:
        case ParamIndex::paramOversamplingButton:
        case ParamIndex::paramOversamplingTypeSlider:
        case ParamIndex::paramPhaseFlipButtonForDry:
        case ParamIndex::paramPhaseFlipButtonForWet:
        case ParamIndex::paramSideChainButton:
        case ParamIndex::pHpfSlopeSldr:
        case ParamIndex::paramHighcutFilterSlopeSlider:
        case ParamIndex::pHpfAvtBtn:
        case ParamIndex::paramHighcutOnOffButton:
        case ParamIndex::paramDelayPosButton:
        case ParamIndex::pLpfTypeBtn:
        case ParamIndex::paramSteppedButton:
        case ParamIndex::paramEnvOneOnOffButton:
        case ParamIndex::paramEnvTwoOnOffButton:
        case ParamIndex::paramPeakTypeOneButton:
        case ParamIndex::paramPeakTypeTwoButton:
        case ParamIndex::paramMuButton:
        case ParamIndex::paramAltOverDriveButton:
        case ParamIndex::pBiasSlider:
            return true;

        default:
            return false;
    }
}

using P = ParamIndex;

// Switches that change the signal at once (a filter's topology, the oversampling and its
// latency, a phase, the drive's place, a cut-off that jumps): each waits for a short dip to
// silence. The on/off switch has its own crossfade; the sidechain switch moves only control.
constexpr ParamIndex duckedSwitchList[] = {
    P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider, P::paramRangeOneState, P::paramRangeTwoState,
    P::paramNotchPeakOneState, P::paramNotchPeakTwoState, P::paramOversamplingButton, P::paramOversamplingTypeSlider,
    P::paramEnvelopeSwitch, P::paramEnvelopeSwitch2, P::pHpfAvtBtn, P::paramHighcutOnOffButton, P::paramEnvSpeedOne,
    P::paramEnvSpeedTwo, P::paramPhaseFlipButtonForDry, P::paramPhaseFlipButtonForWet, P::pHpfSlopeSldr,
    P::paramHighcutFilterSlopeSlider, P::paramDrivePosSlider, P::paramRangeOneOnOffButton, P::paramRangeTwoOnOffButton,
    P::paramOverDriveButton, P::paramSteppedButton, P::paramEnvOneOnOffButton, P::paramEnvTwoOnOffButton,
    P::paramPeakTypeOneButton, P::paramPeakTypeTwoButton, P::paramMuButton, P::paramDelayPosButton, P::pLpfTypeBtn,
    P::paramAltOverDriveButton,
};

constexpr EngineSettings::Changes flagsOf (const ParamIndex* first, const ParamIndex* last) noexcept
{
    EngineSettings::Changes flags = 0;

    for (; first != last; ++first)
        flags |= EngineSettings::flag (*first);

    return flags;
}

// The order the audio thread derives settings in when several changed in one block, and the
// order preparing runs them all: a setting that reads others comes after them.
constexpr ParamIndex applyOrder[] = {
    P::pHpfSldr, P::paramHighCutoff, P::paramNotchPeakOne, P::paramNotchPeakTwo, P::pHpfResSldr,
    P::paramHighCutResonance, P::pHpfSteppedSldr, P::paramHighcutSteppedSlider, P::paramRangeInOutOneSlider,
    P::paramRangeInOutTwoSlider, P::paramRangeOneState, P::paramRangeTwoState, P::paramNotchPeakOneState,
    P::paramNotchPeakTwoState, P::paramMixKnob, P::paramMainOutVol, P::paramMasterOutSlider,
    P::paramOversamplingButton, P::paramOversamplingTypeSlider, P::paramDriveSlider, P::paramAttackSliderOne,
    P::paramReleaseSliderOne, P::paramAmountSliderOne, P::paramAttackSliderTwo, P::paramReleaseSliderTwo,
    P::paramAmountSliderTwo, P::pHpfEnvLevelSldr, P::paramEnvLevelHighcutSlider, P::paramEnvelopeSwitch,
    P::paramEnvelopeSwitch2, P::pHpfAvtBtn, P::paramHighcutOnOffButton, P::paramEnvSpeedOne, P::paramEnvSpeedTwo,
    P::pHpfSlopeSldr, P::paramHighcutFilterSlopeSlider, P::paramWetDelaySlider, P::paramMuButton,
    P::paramAltOverDriveButton, P::pLpfTypeBtn, P::pBiasSlider,
    // These derive nothing of their own beyond rerunning settings above.
    P::paramOnOffToggle, P::paramPhaseFlipButtonForDry, P::paramPhaseFlipButtonForWet, P::paramSideChainButton,
    P::paramDrivePosSlider, P::paramRangeOneOnOffButton, P::paramRangeTwoOnOffButton, P::paramOverDriveButton,
    P::paramDelayPosButton, P::paramSteppedButton, P::paramEnvOneOnOffButton, P::paramEnvTwoOnOffButton,
    P::paramPeakTypeOneButton, P::paramPeakTypeTwoButton, P::paramInfoDump
};

static_assert (std::size (applyOrder) == (size_t) vela::numParameters);
} // namespace

//==============================================================================
void VelaEngine::setParameter (ParamIndex param, float value) noexcept
{
    // "Dump Info" is a request to the editor, not a setting.
    if (param == ParamIndex::paramInfoDump || param == ParamIndex::count)
        return;

    settings.store (param, value);
}

const EngineSettings::Changes VelaEngine::duckedSwitches = flagsOf (std::begin (duckedSwitchList), std::end (duckedSwitchList));

bool VelaEngine::countsAsEdit (ParamIndex param) noexcept
{
    return isEdit (param);
}

int VelaEngine::getLatencySamples() const noexcept
{
    // From the stored values, not from what the last block applied: a host asks right after a
    // restore or a preparation, before any block has run.
    const bool oversampling = settings.get (ParamIndex::paramOversamplingButton) != 0.0f;
    const int type = (int) settings.get (ParamIndex::paramOversamplingTypeSlider);
    return colour.latencyFor (oversampling, type, preparedSampleRate.load());
}

EngineSettings::Changes VelaEngine::takeSettings() noexcept
{
    const auto changes = settings.takeChanges (current);
    auto& lpf = current[(size_t) ParamIndex::paramHighCutoff];
    lpf = juce::jmin (lpf, lpfMaximum.load());
    return changes;
}

//==============================================================================
void VelaEngine::applySettings (EngineSettings::Changes changes) noexcept
{
    if (changes == 0)
        return;

    for (const auto index : applyOrder)
        if ((changes & EngineSettings::flag (index)) != 0)
            applySetting (index);
}

void VelaEngine::applySetting (ParamIndex param) noexcept
{
    const auto value = setting (param);
    auto value0 = [this] (ParamIndex p) { return setting (p); };

    switch (param)
    {
        case ParamIndex::pHpfSldr:
            if (value0 (ParamIndex::paramSteppedButton) != 0.0f)
                hpfSmoother.jumpToHz (value);
            else
                hpfSmoother.setTargetHz (value);
            lastHpfValue = value;
            break;

        case ParamIndex::paramHighCutoff:
            if (value0 (ParamIndex::paramSteppedButton) != 0.0f)
                lpfSmoother.jumpToHz (value);
            else
                lpfSmoother.setTargetHz (value);
            lastLpfValue = value;
            break;

        case ParamIndex::paramNotchPeakOne:
            notchPeakOneSmoother.setTargetHz (value);
            lastNotchPeakOneValue = value;
            break;

        case ParamIndex::paramNotchPeakTwo:
            notchPeakTwoSmoother.setTargetHz (value);
            lastNotchPeakTwoValue = value;
            break;

        case ParamIndex::paramOnOffToggle:
            // Coming back on, the oversamplers start from silence, not from before the pause.
            if (value > 0.5f)
                colour.restartOversampling();
            break;

        case ParamIndex::paramRangeInOutOneSlider:
            filterBank.setBypassed (Vela::notchPeak1, value < 0.5f);
            break;

        case ParamIndex::paramRangeInOutTwoSlider:
            filterBank.setBypassed (Vela::notchPeak2, value < 0.5f);
            break;

        case ParamIndex::paramRangeOneState:
            applySetting (ParamIndex::paramNotchPeakOne);
            break;

        case ParamIndex::paramRangeTwoState:
            applySetting (ParamIndex::paramNotchPeakTwo);
            break;

        case ParamIndex::paramNotchPeakOneState:
        case ParamIndex::paramNotchPeakTwoState:
        {
            const bool first = param == ParamIndex::paramNotchPeakOneState;
            const int balance = (int) value;
            const auto slope = (int) value0 (first ? ParamIndex::pHpfSlopeSldr : ParamIndex::paramHighcutFilterSlopeSlider);
            const auto peakType = (int) value0 (first ? ParamIndex::paramPeakTypeOneButton : ParamIndex::paramPeakTypeTwoButton);

            // Out-of-range curves change nothing.
            if (const auto q = vela::notchPeakQ (balance, slope, peakType); balance >= 0 && balance <= 5 && q.has_value())
                (first ? notchPeakOneCurve : notchPeakTwoCurve) = NotchPeakCurve { balance, *q };

            break;
        }

        case ParamIndex::paramMixKnob:
            mixer.setMix (value);
            break;

        case ParamIndex::pHpfResSldr:
        case ParamIndex::paramHighCutResonance:
            // The harmonics stage follows whichever resonance moved last.
            harmonicsResonance = value;
            resonanceSettingsPending = true;
            break;

        case ParamIndex::paramMainOutVol:
            wetOutputGain.setLevelDecibels (value);
            break;

        case ParamIndex::paramMasterOutSlider:
            masterGain.setLevelDecibels (value);
            break;

        case ParamIndex::paramOversamplingButton:
        case ParamIndex::paramOversamplingTypeSlider:
            selectOversamplerAndDryDelay();
            break;

        case ParamIndex::paramDriveSlider:
            driveSettingsPending = true;
            overdrive.updateDriveModules (value);
            break;

        case ParamIndex::paramAttackSliderOne:
        case ParamIndex::paramReleaseSliderOne:
        case ParamIndex::paramAmountSliderOne:
        case ParamIndex::paramAttackSliderTwo:
        case ParamIndex::paramReleaseSliderTwo:
        case ParamIndex::paramAmountSliderTwo:
            updateDetectorSettings();
            break;

        case ParamIndex::paramEnvelopeSwitch:
            hpfSmoother.jumpToHz (value0 (ParamIndex::pHpfSldr));
            notchPeakOneSmoother.jumpToHz (value0 (ParamIndex::paramNotchPeakOne));
            applySetting (value != 0.0f ? ParamIndex::paramNotchPeakOne : ParamIndex::pHpfSldr);
            updateSpeedValuesForFilterKnobs (preparedSampleRate.load());
            break;

        case ParamIndex::paramEnvelopeSwitch2:
            notchPeakTwoSmoother.jumpToHz (value0 (ParamIndex::paramNotchPeakTwo));
            lpfSmoother.jumpToHz (value0 (ParamIndex::paramHighCutoff));
            applySetting (value != 0.0f ? ParamIndex::paramNotchPeakTwo : ParamIndex::paramHighCutoff);
            updateSpeedValuesForFilterKnobs (preparedSampleRate.load());
            break;

        case ParamIndex::pHpfAvtBtn:
            applySetting (ParamIndex::pHpfSlopeSldr);
            break;

        case ParamIndex::paramHighcutOnOffButton:
            applySetting (ParamIndex::paramHighcutFilterSlopeSlider);
            break;

        case ParamIndex::paramEnvSpeedOne:
        case ParamIndex::paramEnvSpeedTwo:
        case ParamIndex::paramEnvOneOnOffButton:
        case ParamIndex::paramEnvTwoOnOffButton:
            updateSpeedValuesForFilterKnobs (preparedSampleRate.load());
            break;

        case ParamIndex::pHpfSlopeSldr:
        case ParamIndex::paramHighcutFilterSlopeSlider:
        {
            // The Butterworth sections run only for an active "18dB" slope.
            const bool hpf = param == ParamIndex::pHpfSlopeSldr;
            const bool run = value0 (hpf ? ParamIndex::pHpfAvtBtn : ParamIndex::paramHighcutOnOffButton) != 0.0f && value == 2.0f;
            filterBank.setBypassed (hpf ? Vela::hpfFirstOrder : Vela::lpfFirstOrder, ! run);
            filterBank.setBypassed (hpf ? Vela::hpfSecondOrder : Vela::lpfSecondOrder, ! run);
            applySetting (hpf ? ParamIndex::paramNotchPeakOneState : ParamIndex::paramNotchPeakTwoState);
            break;
        }

        case ParamIndex::paramWetDelaySlider:
            wetDelay.setDelayMs (value);
            break;

        case ParamIndex::paramSteppedButton:
            applySetting (ParamIndex::pHpfSldr);
            break;

        case ParamIndex::paramPeakTypeOneButton:
            applySetting (ParamIndex::paramNotchPeakOneState);
            break;

        case ParamIndex::paramPeakTypeTwoButton:
            applySetting (ParamIndex::paramNotchPeakTwoState);
            break;

        case ParamIndex::paramMuButton:
            updateSpeedValuesForFilterKnobs (preparedSampleRate.load());
            applySetting (ParamIndex::paramNotchPeakOneState);
            applySetting (ParamIndex::paramNotchPeakTwoState);
            break;

        case ParamIndex::paramAltOverDriveButton:
            // The modules start again from cleared states, after the drive settings.
            driveModulesPreparePending = true;
            break;

        case ParamIndex::pBiasSlider:
            biasGain.setLevelDecibels (value);
            biasCompensation.setLevelDecibels (-(double) value);
            break;

        // Read by the block where they act.
        case ParamIndex::paramInfoDump:
        case ParamIndex::pHpfSteppedSldr:
        case ParamIndex::paramHighcutSteppedSlider:
        case ParamIndex::pHpfEnvLevelSldr:
        case ParamIndex::paramEnvLevelHighcutSlider:
        case ParamIndex::paramPhaseFlipButtonForDry:
        case ParamIndex::paramPhaseFlipButtonForWet:
        case ParamIndex::paramSideChainButton:
        case ParamIndex::paramDrivePosSlider:
        case ParamIndex::paramRangeOneOnOffButton:
        case ParamIndex::paramRangeTwoOnOffButton:
        case ParamIndex::paramOverDriveButton:
        case ParamIndex::paramDelayPosButton:
        case ParamIndex::pLpfTypeBtn:
        case ParamIndex::count:
            break;
    }
}

void VelaEngine::selectOversamplerAndDryDelay() noexcept
{
    const bool oversampling = setting (ParamIndex::paramOversamplingButton) != 0.0f;
    const int type = (int) setting (ParamIndex::paramOversamplingTypeSlider);
    const int rate = preparedSampleRate.load();
    colour.selectOversampling (oversampling, type, rate);
    telemetry.oversamplerIndex.store (colour.getOversamplerIndex(), std::memory_order_relaxed);

    // The dry and the bypassed signal wait as long as the wet path takes.
    inputDelay.setDelay (colour.latencyFor (oversampling, type, rate));
}
