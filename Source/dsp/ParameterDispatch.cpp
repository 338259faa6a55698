/*
 * Routes each parameter change into the processor's state. parameterChanged rejects non-finite
 * values, maps the ID to an index, and stores the value in its copy slot. It then updates that
 * parameter's smoother, gain, bypass flag or pending flag. Handlers whose result depends on
 * another parameter's setting call rerun, so the dependent parameter is recomputed with its own
 * stored value. rerunFromParameter does the same, but with the value held by the parameter tree.
 */
#include "plugin/VelaProcessor.h"

#include "dsp/NotchPeakQTable.h"

using vela::ParamIndex;

// Every handler stores first, then derives. Nothing here touches an object the audio
// thread is running: values go into atomics, and settings that need an object changed
// (saturator drives, filter resonances, coefficient designs) are posted and applied by
// the audio thread at the start of its next block. So no handler takes a lock and the
// audio thread never waits for one.

void VelaProcessor::rerun (const juce::String& parameterID)
{
    // A dependent handler runs again with the value stored for it, which an editor may
    // have set ahead of the host parameter.
    if (const int index = vela::indexOfParameter (parameterID); index >= 0)
        parameterChanged (parameterID, getParameterValue ((ParamIndex) index));
}

// Unlike rerun, this reads the parameter tree's raw value, so an ID the tree does not hold runs no
// handler.
void VelaProcessor::rerunFromParameter (const juce::String& parameterID)
{
    if (auto* value = apvts.getRawParameterValue (parameterID))
        parameterChanged (parameterID, value->load());
}

void VelaProcessor::parameterChanged (const juce::String& parameterID, float value)
{
    // A host that sends NaN would poison every setting derived from it: keep the last good value.
    if (! std::isfinite (value))
        return;

    // Set for every finite change, even one whose ID maps to no index.
    parametersTouched.store (true);

    const int index = vela::indexOfParameter (parameterID);

    if (index < 0)
        return;

    const auto param = (ParamIndex) index;
    // exchange writes the slot atomically; the old value is discarded.
    auto store = [this, param] (float v) { parameterCopies.values[(size_t) param].exchange (v); };
    // Only the cases that call count bump parameterChangeCount.
    auto count = [this] { ++parameterChangeCount; };
    // Reads another parameter's stored value, which several cases combine with the new one.
    auto value0 = [this] (ParamIndex p) { return getParameterValue (p); };

    switch (param)
    {
        case ParamIndex::paramInfoDump:
            break;

        case ParamIndex::pHpfSldr:
            store (value);
            // In stepped mode the cutoff jumps straight to the value; otherwise the smoother
            // glides there.
            if (value0 (ParamIndex::paramSteppedButton) != 0.0f)
                hpfSmoother.jumpTo (value);
            else
                hpfSmoother.setTarget (value);
            lastHpfValue.store (value);
            break;

        case ParamIndex::pHpfSteppedSldr:
        case ParamIndex::paramHighcutSteppedSlider:
            store (value);
            break;

        case ParamIndex::paramHighCutoff:
        {
            // The clamped value is what gets stored, so the copy, the smoother and lastLpfValue
            // all stay at or below lpfMaximum.
            const float v = juce::jmin (value, lpfMaximum);
            store (v);
            if (value0 (ParamIndex::paramSteppedButton) != 0.0f)
                lpfSmoother.jumpTo (v);
            else
                lpfSmoother.setTarget (v);
            lastLpfValue.store (v);
            break;
        }

        case ParamIndex::paramNotchPeakOne:
            store (value);
            notchPeakOneSmoother.setTarget (value);
            lastNotchPeakOneValue.store (value);
            break;

        case ParamIndex::paramNotchPeakTwo:
            store (value);
            notchPeakTwoSmoother.setTarget (value);
            lastNotchPeakTwoValue.store (value);
            break;

        case ParamIndex::paramOnOffToggle:
            store (value);
            count();
            // Switching on or off runs the oversampling handler again with its stored value.
            rerun (paramOversamplingTypeSlider);
            break;

        case ParamIndex::paramRangeInOutOneSlider:
            store (value);
            // Values below 0.5 bypass the first notch/peak: 0.4 bypasses it, 0.5 runs it.
            filterBank.setBypassed (Vela::notchPeak1, value < 0.5f);
            count();
            break;

        case ParamIndex::paramRangeInOutTwoSlider:
            store (value);
            filterBank.setBypassed (Vela::notchPeak2, value < 0.5f);
            count();
            break;

        case ParamIndex::paramRangeOneState:
            store (value);
            count();
            // The frequency handler runs again, resetting its smoother target and last value from
            // the stored frequency.
            rerun (paramNotchPeakOne);
            break;

        case ParamIndex::paramRangeTwoState:
            store (value);
            count();
            rerun (paramNotchPeakTwo);
            break;

        case ParamIndex::paramNotchPeakOneState:
        case ParamIndex::paramNotchPeakTwoState:
        {
            const bool first = param == ParamIndex::paramNotchPeakOneState;
            // Truncates the value, so 2.7 selects curve 2 ("Notch-1"); the slope and peak type
            // come from the first or the second main filter.
            const int balance = (int) value;
            const auto slope = (int) value0 (first ? ParamIndex::pHpfSlopeSldr : ParamIndex::paramHighcutFilterSlopeSlider);
            const auto peakType = (int) value0 (first ? ParamIndex::paramPeakTypeOneButton : ParamIndex::paramPeakTypeTwoButton);

            // Out-of-range curves change nothing; the next block designs with the new pair.
            if (const auto q = vela::notchPeakQ (balance, slope, peakType); balance >= 0 && balance <= 5 && q.has_value())
                (first ? notchPeakOneCurve : notchPeakTwoCurve).store (NotchPeakCurve { balance, *q });

            // The raw value is stored even when no curve came from it, so a later rerun reads it
            // again.
            store (value);
            count();
            break;
        }

        case ParamIndex::paramMixKnob:
            count();
            store (value);
            mixer.setMix (value);
            break;

        case ParamIndex::pHpfResSldr:
        case ParamIndex::paramHighCutResonance:
            count();
            store (value);
            // The harmonics stage follows whichever resonance moved last.
            harmonicsResonance.store (value);
            // The resonance objects are changed by the audio thread at its next block, not here.
            resonanceSettingsPending.store (true);
            break;

        case ParamIndex::paramMainOutVol:
            store (value);
            wetOutputGain.setLevel (decibelsToGain (value));
            break;

        case ParamIndex::paramMasterOutSlider:
            store (value);
            masterGain.setLevel (decibelsToGain (value));
            break;

        case ParamIndex::paramOversamplingButton:
        case ParamIndex::paramOversamplingTypeSlider:
            count();
            store (value);
            updateOSDelayForDryBuffer();
            break;

        case ParamIndex::paramDriveSlider:
            store (value);
            // The flag lets the audio thread reapply the working points, while updateDriveModules
            // sets the main saturation at once to 0.8 × drive + 0.7; a drive of 0.5 gives 1.1.
            driveSettingsPending.store (true);
            updateDriveModules (value);
            break;

        case ParamIndex::paramAttackSliderOne:
        case ParamIndex::paramReleaseSliderOne:
        case ParamIndex::paramAmountSliderOne:
        case ParamIndex::paramAttackSliderTwo:
        case ParamIndex::paramReleaseSliderTwo:
        case ParamIndex::paramAmountSliderTwo:
            store (value);
            // All six detector parameters share one update that reads the stored values.
            updateDetectorSettings();
            break;

        case ParamIndex::pHpfEnvLevelSldr:
        case ParamIndex::paramEnvLevelHighcutSlider:
            store (value);
            break;

        case ParamIndex::paramEnvelopeSwitch:
            store (value);
            // Both smoothers of the first pair jump to their stored values so neither glides from
            // a stale one; then the notch/peak frequency is rerun when the switch is on, and the
            // HPF cutoff when it is off.
            hpfSmoother.jumpTo (value0 (ParamIndex::pHpfSldr));
            notchPeakOneSmoother.jumpTo (value0 (ParamIndex::paramNotchPeakOne));
            rerun (value != 0.0f ? paramNotchPeakOne : pHpfSldr);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            break;

        case ParamIndex::paramEnvelopeSwitch2:
            store (value);
            // The same for the second pair: the notch/peak frequency when on, the LPF cutoff when
            // off.
            notchPeakTwoSmoother.jumpTo (value0 (ParamIndex::paramNotchPeakTwo));
            lpfSmoother.jumpTo (value0 (ParamIndex::paramHighCutoff));
            rerun (value != 0.0f ? paramNotchPeakTwo : paramHighCutoff);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            break;

        case ParamIndex::pHpfAvtBtn:
            store (value);
            // Turning the HPF on or off reruns the slope handler, which decides whether its
            // Butterworth sections run.
            rerun (pHpfSlopeSldr);
            break;

        case ParamIndex::paramHighcutOnOffButton:
            store (value);
            rerun (paramHighcutFilterSlopeSlider);
            break;

        case ParamIndex::paramEnvSpeedOne:
        case ParamIndex::paramEnvSpeedTwo:
            store (value);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            break;

        case ParamIndex::paramPhaseFlipButtonForDry:
        case ParamIndex::paramPhaseFlipButtonForWet:
        case ParamIndex::paramSideChainButton:
            count();
            store (value);
            break;

        case ParamIndex::pHpfSlopeSldr:
        {
            count();
            store (value);
            // The Butterworth sections run only for an active "18dB" slope.
            const bool run = value0 (ParamIndex::pHpfAvtBtn) != 0.0f && value == 2.0f;
            filterBank.setBypassed (Vela::hpfFirstOrder, ! run);
            filterBank.setBypassed (Vela::hpfSecondOrder, ! run);
            // The first notch/peak's Q depends on this slope, so its curve is looked up again.
            rerun (paramNotchPeakOneState);
            break;
        }

        case ParamIndex::paramHighcutFilterSlopeSlider:
        {
            count();
            store (value);
            const bool run = value0 (ParamIndex::paramHighcutOnOffButton) != 0.0f && value == 2.0f;
            filterBank.setBypassed (Vela::lpfFirstOrder, ! run);
            filterBank.setBypassed (Vela::lpfSecondOrder, ! run);
            // The second notch/peak's Q depends on the LPF slope.
            rerun (paramNotchPeakTwoState);
            break;
        }

        case ParamIndex::paramDrivePosSlider:
        case ParamIndex::paramRangeOneOnOffButton:
        case ParamIndex::paramRangeTwoOnOffButton:
        case ParamIndex::paramOverDriveButton:
            store (value);
            break;

        case ParamIndex::paramDelayPosButton:
        case ParamIndex::pLpfTypeBtn:
            store (value);
            count();
            break;

        case ParamIndex::paramWetDelaySlider:
            store (value);
            wetDelay.setDelayMs (value);
            break;

        case ParamIndex::paramSteppedButton:
            count();
            store (value);
            // Only the HPF cutoff is rerun; the LPF cutoff picks up the stepped mode at its next
            // change.
            rerun (pHpfSldr);
            break;

        case ParamIndex::paramEnvOneOnOffButton:
        case ParamIndex::paramEnvTwoOnOffButton:
            count();
            store (value);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            break;

        case ParamIndex::paramPeakTypeOneButton:
            count();
            store (value);
            rerun (paramNotchPeakOneState);
            break;

        case ParamIndex::paramPeakTypeTwoButton:
            count();
            store (value);
            rerun (paramNotchPeakTwoState);
            break;

        case ParamIndex::paramMuButton:
            count();
            store (value);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            // Both notch/peak curves are looked up again.
            rerun (paramNotchPeakOneState);
            rerun (paramNotchPeakTwoState);
            break;

        case ParamIndex::paramAltOverDriveButton:
            count();
            store (value);
            // The modules are re-prepared on the audio thread, never under a running block.
            driveModulesPreparePending.store (true);
            break;

        case ParamIndex::pBiasSlider:
            count();
            store (value);
            biasGain.setLevel (decibelsToGain (value));
            // The compensation is the reciprocal gain: 6 dB of bias gives about 2.0 and 0.501.
            // From 100 dB on, the compensation is exactly 0.
            biasCompensation.setLevel (value >= 100.0f ? 0.0 : std::pow (10.0, -(double) value / 20.0));
            break;

        // The enum's count entry names no parameter.
        case ParamIndex::count:
            break;
    }
}
