#include "engine/VelaEngine.h"

#include "dsp/NotchPeakQTable.h"
#include "engine/ParameterEffects.h"

using vela::ParamIndex;

// Two halves. setParameter runs on any thread and only stores the value and its change flag.
// deriveSettings runs on the audio thread at the start of a block (or while preparing) and
// derives every stage's settings from the values that block took, in the order and with the
// shared work the parameter effects table gives, so no stage is ever touched by another thread.

//==============================================================================
void VelaEngine::setParameter (ParamIndex param, float value) noexcept
{
    // "Dump Info" is a request to the editor, not a setting.
    if (param == ParamIndex::paramInfoDump || param == ParamIndex::count)
        return;

    settings.store (param, value);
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
void VelaEngine::deriveSettings (EngineSettings::Changes changes) noexcept
{
    if ((changes & vela::derivedParameters) == 0)
        return;

    for (const auto& row : vela::parameterEffects)
        if ((changes & vela::derivedParameters & EngineSettings::flag (row.index)) != 0)
            applySetting (row.index);

    // The work several settings share, once, after all of them.
    if ((changes & vela::parametersFeeding (vela::driveWork)) != 0)
        applyDriveSettings (setting (ParamIndex::paramDriveSlider), 1.0f);

    // An "OD Type" change: the overdrive modules start again from cleared states.
    if ((changes & vela::parametersFeeding (vela::driveModulesWork)) != 0)
        overdrive.resetDriveModules (overdriveWorkingPoint());

    if ((changes & vela::parametersFeeding (vela::resonanceWork)) != 0)
        applyResonanceSettings();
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
            mixer.setDryProportion (value);
            break;

        case ParamIndex::pHpfResSldr:
        case ParamIndex::paramHighCutResonance:
            // The harmonics stage follows whichever resonance moved last.
            harmonicsResonance = value;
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
            break; // shared work: the modules start again from cleared states

        case ParamIndex::pBiasSlider:
            biasGain.setLevelDecibels (value);
            biasCompensation.setLevelDecibels (-(double) value);
            break;

        // Read by the block where they act, or not by the signal path at all.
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
