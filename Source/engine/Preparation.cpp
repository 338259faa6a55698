#include "engine/VelaEngine.h"

using vela::ParamIndex;

namespace
{
juce::dsp::ProcessSpec specFor (double sampleRate, int blockSize, int channels)
{
    return { sampleRate, (juce::uint32) juce::jmax (1, blockSize), (juce::uint32) juce::jmax (1, channels) };
}
} // namespace

void VelaEngine::prepare (double sampleRate, int samplesPerBlock, const BusLayout& buses)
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
    const int rate = preparedSampleRate.load();

    allocateBuffers (blockSize);

    // Every stored value, nothing left flagged: everything below derives from them.
    settings.takeAll (current);
    current[(size_t) ParamIndex::paramHighCutoff] = juce::jmin (current[(size_t) ParamIndex::paramHighCutoff], lpfMaximum.load());

    // 4-5. The drive section's modules.
    prepareDriveModules (rate, blockSize);
    overdrive.updateFilterFrequencies();
    overdrive.prepareSideSaturatorModule (rate, blockSize, layout.mainInputs, layout.mainOutputs, overdriveWorkingPoint());

    // 6. Base frequencies.
    lastHpfValue = setting (ParamIndex::pHpfSldr);
    lastLpfValue = setting (ParamIndex::paramHighCutoff);
    lastNotchPeakOneValue = setting (ParamIndex::paramNotchPeakOne);
    lastNotchPeakTwoValue = setting (ParamIndex::paramNotchPeakTwo);

    // 7. Mixer.
    mixer.setMix (setting (ParamIndex::paramMixKnob));
    mixer.prepareToPlay (sampleRate, blockSize, channels);

    // 8-9. The HPF/LPF stages (their sections at the current cut-offs, and the resonance
    // peaks, designed at step 22) and the crosstalk's band-pass.
    const auto svfSpec = specFor ((double) rate, blockSize, juce::jmax (1, outputChannels));
    const double hpf = setting (ParamIndex::pHpfSldr);
    const double lpf = juce::jlimit (40.0, (double) lpfMaximum.load(), (double) setting (ParamIndex::paramHighCutoff));

    filters.prepare (svfSpec, spec, hpf, lpf);

    character.prepare (specFor ((double) rate, blockSize, channels));

    // 10. Filter bank: a provisional notch/peak design that the curve handlers replace below.
    filterBank.prepare (sampleRate, blockSize, channels);
    filterBank.updateHpfFilter ((float) hpf);
    filterBank.updateHighCutoffFilter (setting (ParamIndex::paramHighCutoff));
    filterBank.updateNotchPeakFilter1 (lastNotchPeakOneValue, (Vela::Balance) notchPeakOneCurve.balance, 5.0f,
                                       (int) setting (ParamIndex::paramPeakTypeOneButton),
                                       (int) setting (ParamIndex::paramMuButton));
    filterBank.updateNotchPeakFilter2 (lastNotchPeakTwoValue, (Vela::Balance) notchPeakTwoCurve.balance, 5.0f,
                                       (int) setting (ParamIndex::paramPeakTypeTwoButton),
                                       (int) setting (ParamIndex::paramMuButton));
    filterBank.setBypassed (Vela::notchPeak1, setting (ParamIndex::paramRangeInOutOneSlider) < 0.5f);
    filterBank.setBypassed (Vela::notchPeak2, setting (ParamIndex::paramRangeInOutTwoSlider) < 0.5f);

    // 11-13. Ramp lengths, "Mu" pre-compressors and envelope detectors.
    updateSpeedValuesForFilterKnobs (rate);
    followers.prepare (spec);
    updateDetectorSettings();

    // 14. Harmonics saturator H2 follows the LPF resonance.
    resonanceSettingsPending = true;

    // 15. Output gains start at their levels, without a ramp.
    wetOutputGain.prepare (spec);
    masterGain.prepare (spec);
    wetOutputGain.setLevelDecibelsWithoutRamp (setting (ParamIndex::paramMainOutVol));
    masterGain.setLevelDecibelsWithoutRamp (setting (ParamIndex::paramMasterOutSlider));

    // 16. Wet limiter.
    wetLimiter.prepare (spec);
    wetLimiter.update();

    // 17-19. The colour stages' oversamplers and the dry delays, with room for the longest latency.
    colour.prepare (rate, blockSize, channels, outputChannels);
    inputDelay.prepare (channels, colour.getLongestLatency(), blockSize);
    selectOversamplerAndDryDelay();

    // 20. Drive cascade (posted, applied below) and the drive section's compensation: the
    // section fades in from silence over the start fade, whatever the block size.
    driveSettingsPending = true;
    driveSection.prepare (spec);
    crossfader.setLength (driveSection.getStartFadeLength());
    switchDuck.prepare (switchDuckLengthFor (sampleRate));

    // Control on a fixed grid from the first sample on; no switch waits.
    controlPeriod = controlPeriodFor (sampleRate);
    samplesToControlStep = controlPeriod;
    waitingSwitches = 0;

    // 21. Wet delay.
    wetDelay.setDelayMs (setting (ParamIndex::paramWetDelaySlider));
    wetDelay.prepare (spec);

    // 22. Resonance peaks at the current cut-offs.
    updateHpfResShelfFilter ((float) hpf);
    updateHighcutResShelfFilter (setting (ParamIndex::paramHighCutoff));

    // 23-24. Mojo drives and the drive tone filter follow the drive knob (applied below).

    // 25. Output limiter.
    outputLimiter.prepare (spec);

    // 26. Limiter meter.
    telemetry.limiterMeterDb.store (0.0f);

    // 27-28. Bias without a ramp, then every setting derived from the values, in the fixed order.
    const double bias = setting (ParamIndex::pBiasSlider);
    biasGain.prepare (spec);
    biasCompensation.prepare (spec);

    // The bias and its compensation glide in decibels, so their product stays 1 on the way.
    biasGain.setGlidesInDecibels (true);
    biasCompensation.setGlidesInDecibels (true);
    biasGain.setLevelDecibelsWithoutRamp (bias);
    biasCompensation.setLevelDecibelsWithoutRamp (-bias);
    applySettings (~EngineSettings::Changes { 0 });

    // What those left pending applies before the first block. The on/off state of the last
    // block is left alone: a switch made before this call still gets its crossfade.
    applyPostedSettings();
}
