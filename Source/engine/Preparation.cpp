#include "engine/VelaEngine.h"

using vela::ParamIndex;

namespace
{
juce::dsp::ProcessSpec specFor (double sampleRate, int blockSize, int channels)
{
    return { sampleRate, (juce::uint32) juce::jmax (1, blockSize), (juce::uint32) juce::jmax (1, channels) };
}

void prepareSvf (juce::dsp::StateVariableTPTFilter<double>& filter, const juce::dsp::ProcessSpec& spec, double cutoffHz)
{
    filter.reset();
    filter.prepare (spec);
    filter.setCutoffFrequency (juce::jlimit (1.0, spec.sampleRate * 0.49, cutoffHz));
}
} // namespace

void VelaEngine::setUpSignalPath()
{
    const int mainChannels = layout.mainInputs;
    mainSaturator = std::make_unique<SaturatorModule> (mainChannels);
    diSaturator = std::make_unique<SaturatorModule> (mainChannels);
    inverseDiSaturator = std::make_unique<SaturatorModule> (mainChannels);
    sideSaturator = std::make_unique<SaturatorModule> (mainChannels);
    dynamics = std::make_unique<DynamicsModule> (mainChannels);

    // The saturators' drift draws from this instance's generator (seeded by setDriftSources
    // for repeatable runs), never from the system one that every instance's audio thread shares.
    for (auto* module : { mainSaturator.get(), diSaturator.get(), inverseDiSaturator.get(), sideSaturator.get() })
        module->setRandomSource (moduleRandom);

    for (auto& stage : driveCascade)
        stage = std::make_unique<CascadeSaturator> (sampleRateContext);

    // Colour A and the mojo pair M3/M4 use the sine-stage cascade; everything else clips.
    colourA.setStageMode (1);
    mojoM3.setStageMode (1);
    mojoM4.setStageMode (1);

    colourA.setDrive (0.1f);
    colourB1.setDrive (0.1f);
    colourB2.setDrive (0.022f);
    harmonicsH1.setDrive (1.0f);
    crosstalkSaturator.setDrive (0.606f);
    mojoM1.setDrive (0.1922f);
    mojoM2.setDrive (mojoDriveA);
    mojoM3.setDrive (0.0172f);
    mojoM4.setDrive (mojoDriveB);

    for (auto* module : { &analogLeft, &analogRight })
    {
        module->stkReset();
        module->filterBlock.setModel (AnalogFilterModule::sallenKeyModel);
        module->filterBlock.resonance = 0.9f;
        module->filterBlock.range = 1;
    }

    for (auto* f : { &hpfSvfOne, &hpfSvfTwo, &crosstalkHighpass })
        f->setType (juce::dsp::StateVariableTPTFilterType::highpass);

    for (auto* f : { &lpfSvfOne, &lpfSvfTwo, &crosstalkLowpass })
        f->setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    wetLimiter.setThreshold (-0.5);
    wetLimiter.setFirstStageThreshold (10.0);
    wetLimiter.setRelease (1.0);
    wetLimiter.setMode (3);
    wetLimiter.update();

    outputLimiter.setThreshold (0.0);
    outputLimiter.setFirstStageThreshold (0.0);
    outputLimiter.setRelease (10.0);
    outputLimiter.setMode (0);
    outputLimiter.update();

    const auto channels = (size_t) juce::jmax (1, layout.mainInputs);

    for (size_t i = 0; i < oversamplersA.size(); ++i)
        for (auto* set : { &oversamplersA, &oversamplersB })
        {
            (*set)[i] = std::make_unique<juce::dsp::Oversampling<double>> (
                channels, i, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, false);
            (*set)[i]->reset();
        }

    // After construction the drive section's compensation passes audio at unity.
    previousDriveGain = 1.0f;
}

void VelaEngine::prepare (double sampleRate, int samplesPerBlock, const BusLayout& buses, const ParameterValues& hostValues)
{
    layout = buses;
    const int blockSize = juce::jmax (1, samplesPerBlock);
    const int inputChannels = layout.mainInputs;
    const int outputChannels = layout.mainOutputs;
    const int channels = juce::jmax (1, inputChannels);
    const auto spec = specFor (sampleRate, blockSize, channels);

    // 1-3. Rate-dependent limits and the shared sample-rate context.
    lpfMaximum = lpfMaximumFor ((int) sampleRate);

    if (sampleRate > 0.0 && sampleRate != sampleRateContext.getSampleRate())
        sampleRateContext.setSampleRate (sampleRate);

    sampleRateContext.setRateDivisor (1);

    // The editor's copy of the rate is left to the editor's timer, which must see a change.
    preparedSampleRate = (int) sampleRate;
    preparedBlockSize = blockSize;
    const int rate = preparedSampleRate;

    allocateBuffers (blockSize);

    // 4-5. The drive section's modules.
    prepareDriveModules (rate, blockSize);
    dynamics->updateFilterFrequencies();
    prepareSideSaturatorModule (rate, blockSize);

    // 6. Base frequencies.
    lastHpfValue.store (getParameterValue (ParamIndex::pHpfSldr));
    lastLpfValue.store (getParameterValue (ParamIndex::paramHighCutoff));
    lastNotchPeakOneValue.store (getParameterValue (ParamIndex::paramNotchPeakOne));
    lastNotchPeakTwoValue.store (getParameterValue (ParamIndex::paramNotchPeakTwo));

    // 7. Mixer.
    mixer.setMix (getParameterValue (ParamIndex::paramMixKnob));
    mixer.prepareToPlay (sampleRate, blockSize, channels);

    // 8-9. State-variable filters of the HPF/LPF stages and of the crosstalk.
    const auto svfSpec = specFor ((double) rate, blockSize, juce::jmax (1, outputChannels));
    const double hpf = getParameterValue (ParamIndex::pHpfSldr);
    const double lpf = juce::jlimit (40.0, (double) lpfMaximum, (double) getParameterValue (ParamIndex::paramHighCutoff));

    for (auto* f : { &hpfSvfOne, &hpfSvfTwo })
        prepareSvf (*f, svfSpec, hpf);

    for (auto* f : { &lpfSvfOne, &lpfSvfTwo })
        prepareSvf (*f, svfSpec, lpf);

    prepareSvf (crosstalkLowpass, specFor ((double) rate, blockSize, channels), 11190.0);
    prepareSvf (crosstalkHighpass, specFor ((double) rate, blockSize, channels), 496.0);

    // 10. Filter bank: a provisional notch/peak design that the curve handlers replace below.
    filterBank.prepare (sampleRate, blockSize, channels);
    filterBank.updateHpfFilter ((float) hpf);
    filterBank.updateHighCutoffFilter (getParameterValue (ParamIndex::paramHighCutoff));
    filterBank.updateNotchPeakFilter1 (lastNotchPeakOneValue.load(), (Vela::Balance) notchPeakOneCurve.load().balance, 5.0f,
                                       (int) getParameterValue (ParamIndex::paramPeakTypeOneButton),
                                       (int) getParameterValue (ParamIndex::paramMuButton));
    filterBank.updateNotchPeakFilter2 (lastNotchPeakTwoValue.load(), (Vela::Balance) notchPeakTwoCurve.load().balance, 5.0f,
                                       (int) getParameterValue (ParamIndex::paramPeakTypeTwoButton),
                                       (int) getParameterValue (ParamIndex::paramMuButton));
    filterBank.setBypassed (Vela::notchPeak1, getParameterValue (ParamIndex::paramRangeInOutOneSlider) < 0.5f);
    filterBank.setBypassed (Vela::notchPeak2, getParameterValue (ParamIndex::paramRangeInOutTwoSlider) < 0.5f);

    // 11-13. Ramp lengths, "Mu" pre-compressors and envelope detectors.
    updateSpeedValuesForFilterKnobs (rate);
    prepareEnvelopeFollowers (spec);

    // 14. Harmonics saturator H2 follows the LPF resonance.
    resonanceSettingsPending.store (true);

    // 15. Output gains start at their levels, without a ramp.
    wetOutputGain.setLevelWithoutRamp (decibelsToGain (getParameterValue (ParamIndex::paramMainOutVol)));
    masterGain.setLevelWithoutRamp (decibelsToGain (getParameterValue (ParamIndex::paramMasterOutSlider)));

    // 16. Wet limiter.
    wetLimiter.prepare (spec);
    wetLimiter.update();

    // 17. "Vint." oversamplers and their upsampled work buffers.
    for (auto* os : { &vintageOne, &vintageTwo })
        os->prepare ((float) rate, blockSize, channels);

    for (auto* b : { &vintageBufferOne, &vintageBufferTwo })
        b->setSize (juce::jmax (1, outputChannels), (int) OverSampling::factor * blockSize);

    // 19. JUCE oversamplers; then 18. the dry delays, with room for the longest latency.
    int longestLatency = OverSampling::getLatencySamples();

    for (auto* set : { &oversamplersA, &oversamplersB })
        for (auto& os : *set)
        {
            os->initProcessing ((size_t) blockSize);
            os->reset();
            longestLatency = juce::jmax (longestLatency, (int) os->getLatencyInSamples());
        }

    for (auto* line : { &dryDelayOne, &dryDelayTwo })
        line->prepare (spec, longestLatency + 1);

    updateOSDelayForDryBuffer();

    // 20. Drive cascade (posted, applied below) and the drive section's compensation: the
    // section fades in from silence over the start fade, whatever the block size.
    driveSettingsPending.store (true);
    driveCompensationRampLength = (int) std::floor (0.00001 * sampleRate);
    driveCompensation.reset (driveCompensationRampLength);
    driveCompensation.setCurrentAndTargetValue (0.0f);
    previousDriveGain = 0.0f;
    startFadeLength = startFadeLengthFor (sampleRate);
    driveStartFadePosition = 0;
    crossfader.setLength (startFadeLength);

    // 21. Wet delay.
    wetDelay.setDelayMs (getParameterValue (ParamIndex::paramWetDelaySlider));
    wetDelay.prepare (spec);

    // 22. Resonance peaks.
    for (auto* peakFilter : { &hpfResonancePeak, &lpfResonancePeak, &driveToneFilter })
        peakFilter->prepare (spec);

    updateHpfResShelfFilter ({}, (float) hpf);
    updateHighcutResShelfFilter ({}, getParameterValue (ParamIndex::paramHighCutoff));

    // 23-24. Mojo drives and the drive tone filter follow the drive knob (applied below).

    // 25. Output limiter.
    outputLimiter.prepare (spec);
    outputLimiter.update();

    // 26. Limiter meter.
    limiterMeterRampLength = (int) std::floor (0.5 * sampleRate);
    limiterMeter.reset (limiterMeterRampLength);
    limiterMeter.setCurrentAndTargetValue (0.0);
    telemetry.limiterMeterDb.store (0.0f);

    // 27. Every handler again, in a fixed order, so each object follows the current values.
    using P = ParamIndex;
    const auto rerunFromHost = [this, &hostValues] (ParamIndex index)
    {
        // A host that sends NaN would poison every setting derived from it: keep the last good value.
        if (const float value = hostValues[(size_t) index]; std::isfinite (value))
            setParameter (index, value);
    };

    for (const auto index : { P::pHpfSldr, P::paramHighCutoff, P::paramNotchPeakOne, P::paramNotchPeakTwo, P::pHpfResSldr, P::paramHighCutResonance, P::pHpfSteppedSldr, P::paramHighcutSteppedSlider, P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider, P::paramRangeOneState, P::paramRangeTwoState, P::paramNotchPeakOneState, P::paramNotchPeakTwoState, P::paramMixKnob, P::paramMainOutVol, P::paramMasterOutSlider, P::paramOversamplingButton, P::paramOversamplingTypeSlider, P::paramDriveSlider, P::paramAttackSliderOne, P::paramReleaseSliderOne, P::paramAmountSliderOne, P::paramAttackSliderTwo, P::paramReleaseSliderTwo, P::paramAmountSliderTwo, P::pHpfEnvLevelSldr, P::paramEnvLevelHighcutSlider, P::paramEnvelopeSwitch, P::paramEnvelopeSwitch2, P::pHpfAvtBtn, P::paramHighcutOnOffButton, P::paramEnvSpeedOne, P::paramEnvSpeedTwo, P::pHpfSlopeSldr, P::paramHighcutFilterSlopeSlider, P::paramWetDelaySlider, P::paramMuButton, P::paramAltOverDriveButton, P::pLpfTypeBtn, P::paramAltOverDriveButton })
        rerunFromHost (index);

    // 28. Bias, without a ramp.
    const double bias = getParameterValue (ParamIndex::pBiasSlider);
    biasGain.setLevelWithoutRamp (decibelsToGain (bias));
    biasCompensation.setLevelWithoutRamp (bias >= 100.0 ? 0.0 : std::pow (10.0, -bias / 20.0));
    rerunFromHost (P::pBiasSlider);

    // Everything posted above applies before the first block. The on/off state of the last
    // block is left alone: a switch made before this call still gets its crossfade.
    applyPostedSettings();
}
