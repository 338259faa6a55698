#include "engine/VelaEngine.h"

#include "dsp/NotchPeakQTable.h"

using vela::ParamIndex;

// Every handler stores first, then derives. Nothing here touches an object the audio
// thread is running: values go into atomics, and settings that need an object changed
// (saturator drives, filter resonances, coefficient designs) are posted and applied by
// the audio thread at the start of its next block. So no handler takes a lock and the
// audio thread never waits for one.

void VelaEngine::rerun (ParamIndex index)
{
    // A dependent handler runs again with the value stored for it, which an editor may
    // have set ahead of the host parameter.
    setParameter (index, getParameterValue (index));
}

void VelaEngine::setParameter (ParamIndex param, float value)
{
    auto store = [this, param] (float v) { parameterCopies[(size_t) param].exchange (v); };
    auto count = [this] { ++parameterChangeCount; };
    auto value0 = [this] (ParamIndex p) { return getParameterValue (p); };

    switch (param)
    {
        case ParamIndex::paramInfoDump:
            break;

        case ParamIndex::pHpfSldr:
            store (value);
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
            rerun (ParamIndex::paramOversamplingTypeSlider);
            break;

        case ParamIndex::paramRangeInOutOneSlider:
            store (value);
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
            rerun (ParamIndex::paramNotchPeakOne);
            break;

        case ParamIndex::paramRangeTwoState:
            store (value);
            count();
            rerun (ParamIndex::paramNotchPeakTwo);
            break;

        case ParamIndex::paramNotchPeakOneState:
        case ParamIndex::paramNotchPeakTwoState:
        {
            const bool first = param == ParamIndex::paramNotchPeakOneState;
            const int balance = (int) value;
            const auto slope = (int) value0 (first ? ParamIndex::pHpfSlopeSldr : ParamIndex::paramHighcutFilterSlopeSlider);
            const auto peakType = (int) value0 (first ? ParamIndex::paramPeakTypeOneButton : ParamIndex::paramPeakTypeTwoButton);

            // Out-of-range curves change nothing; the next block designs with the new pair.
            if (const auto q = vela::notchPeakQ (balance, slope, peakType); balance >= 0 && balance <= 5 && q.has_value())
                (first ? notchPeakOneCurve : notchPeakTwoCurve).store (NotchPeakCurve { balance, *q });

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
            driveSettingsPending.store (true);
            overdrive.updateDriveModules (value);
            break;

        case ParamIndex::paramAttackSliderOne:
        case ParamIndex::paramReleaseSliderOne:
        case ParamIndex::paramAmountSliderOne:
        case ParamIndex::paramAttackSliderTwo:
        case ParamIndex::paramReleaseSliderTwo:
        case ParamIndex::paramAmountSliderTwo:
            store (value);
            updateDetectorSettings();
            break;

        case ParamIndex::pHpfEnvLevelSldr:
        case ParamIndex::paramEnvLevelHighcutSlider:
            store (value);
            break;

        case ParamIndex::paramEnvelopeSwitch:
            store (value);
            hpfSmoother.jumpTo (value0 (ParamIndex::pHpfSldr));
            notchPeakOneSmoother.jumpTo (value0 (ParamIndex::paramNotchPeakOne));
            rerun (value != 0.0f ? ParamIndex::paramNotchPeakOne : ParamIndex::pHpfSldr);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            break;

        case ParamIndex::paramEnvelopeSwitch2:
            store (value);
            notchPeakTwoSmoother.jumpTo (value0 (ParamIndex::paramNotchPeakTwo));
            lpfSmoother.jumpTo (value0 (ParamIndex::paramHighCutoff));
            rerun (value != 0.0f ? ParamIndex::paramNotchPeakTwo : ParamIndex::paramHighCutoff);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            break;

        case ParamIndex::pHpfAvtBtn:
            store (value);
            rerun (ParamIndex::pHpfSlopeSldr);
            break;

        case ParamIndex::paramHighcutOnOffButton:
            store (value);
            rerun (ParamIndex::paramHighcutFilterSlopeSlider);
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
            rerun (ParamIndex::paramNotchPeakOneState);
            break;
        }

        case ParamIndex::paramHighcutFilterSlopeSlider:
        {
            count();
            store (value);
            const bool run = value0 (ParamIndex::paramHighcutOnOffButton) != 0.0f && value == 2.0f;
            filterBank.setBypassed (Vela::lpfFirstOrder, ! run);
            filterBank.setBypassed (Vela::lpfSecondOrder, ! run);
            rerun (ParamIndex::paramNotchPeakTwoState);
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
            rerun (ParamIndex::pHpfSldr);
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
            rerun (ParamIndex::paramNotchPeakOneState);
            break;

        case ParamIndex::paramPeakTypeTwoButton:
            count();
            store (value);
            rerun (ParamIndex::paramNotchPeakTwoState);
            break;

        case ParamIndex::paramMuButton:
            count();
            store (value);
            updateSpeedValuesForFilterKnobs (preparedSampleRate);
            rerun (ParamIndex::paramNotchPeakOneState);
            rerun (ParamIndex::paramNotchPeakTwoState);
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
            biasCompensation.setLevel (value >= 100.0f ? 0.0 : std::pow (10.0, -(double) value / 20.0));
            break;

        case ParamIndex::count:
            break;
    }
}

void VelaEngine::updateOSDelayForDryBuffer()
{
    const bool oversampling = getParameterValue (ParamIndex::paramOversamplingButton) != 0.0f;
    const int type = (int) getParameterValue (ParamIndex::paramOversamplingTypeSlider);
    const int latency = colour.updateOSDelayForDryBuffer (oversampling, type, preparedSampleRate);
    telemetry.oversamplerIndex.store (colour.getOversamplerIndex());

    // Handlers run on any thread. Automation on the audio thread only posts the latency (telling
    // the host may post messages and take locks); the adapter's timer reports it from the
    // message thread. Any other thread has it reported at once, so a host that restores a state
    // and then asks for the latency gets the new one.
    telemetry.latencySamples.store (latency);

    if (juce::Thread::getCurrentThreadId() != audioThreadId.load (std::memory_order_relaxed) && latencyPosted != nullptr)
        latencyPosted();
}
