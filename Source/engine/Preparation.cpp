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

    // Rate-dependent limits and the shared sample-rate context.
    lpfMaximum = lpfMaximumFor ((int) sampleRate);

    if (sampleRate > 0.0 && sampleRate != sampleRateContext.getSampleRate())
        sampleRateContext.setSampleRate (sampleRate);

    sampleRateContext.setRateDivisor (1);

    // The editor's copy of the rate is left to the editor's timer, which must see a change.
    preparedSampleRate = (int) sampleRate;
    preparedBlockSize = blockSize;
    const int rate = preparedSampleRate.load();

    allocateBuffers (blockSize);

    // Every stored value, nothing left flagged: the stages are sized below, then everything is
    // derived from these values at the end, through the same step as every block.
    settings.takeAll (current);
    current[(size_t) ParamIndex::paramHighCutoff] = juce::jmin (current[(size_t) ParamIndex::paramHighCutoff], lpfMaximum.load());

    // The drive section's modules.
    prepareDriveModules (rate, blockSize);
    overdrive.updateFilterFrequencies();
    overdrive.prepareSideSaturatorModule (rate, blockSize, layout.mainInputs, layout.mainOutputs, overdriveWorkingPoint());

    // Mixer.
    mixer.prepareToPlay (sampleRate, blockSize, channels);

    // The HPF/LPF stages (their sections at the current cut-offs; the resonance peaks are
    // designed below) and the crosstalk's band-pass.
    const auto svfSpec = specFor ((double) rate, blockSize, juce::jmax (1, outputChannels));
    const double hpf = setting (ParamIndex::pHpfSldr);
    const double lpf = juce::jlimit (40.0, (double) lpfMaximum.load(), (double) setting (ParamIndex::paramHighCutoff));

    filters.prepare (svfSpec, spec, hpf, lpf);

    character.prepare (specFor ((double) rate, blockSize, channels));

    // Filter bank; the first control step designs it.
    filterBank.prepare (sampleRate, blockSize, channels);

    // "Mu" pre-compressors and envelope detectors.
    followers.prepare (spec);

    // Output gains.
    wetOutputGain.prepare (spec);
    masterGain.prepare (spec);

    // Wet limiter.
    wetLimiter.prepare (spec);

    // The colour stages' oversamplers and the dry delays, with room for the longest latency.
    colour.prepare (rate, blockSize, channels, outputChannels);
    inputDelay.prepare (channels, colour.getLongestLatency(), blockSize);

    // The drive section's compensation: the section fades in from silence over the start
    // fade, whatever the block size.
    driveSection.prepare (spec);
    crossfader.setLength (driveSection.getStartFadeLength());
    switchDuck.prepare (switchDuckLengthFor (sampleRate));

    // Control on a fixed grid from the first sample on; no switch waits.
    controlPeriod = controlPeriodFor (sampleRate);
    samplesToControlStep = controlPeriod;
    waitingSwitches = 0;

    // Wet delay.
    wetDelay.prepare (spec);

    // Resonance peaks at the current cut-offs (their glides start here).
    updateHpfResShelfFilter ((float) hpf);
    updateHighcutResShelfFilter (setting (ParamIndex::paramHighCutoff));

    // Output limiter.
    outputLimiter.prepare (spec);

    // Limiter meter.
    telemetry.limiterMeterDb.store (0.0f);

    // Bias.
    biasGain.prepare (spec);
    biasCompensation.prepare (spec);

    // Every setting derived from the values, as a block derives the ones it takes, and
    // the gliding stages put at their settings.
    deriveSettings (~EngineSettings::Changes { 0 });
    settleGlides();

    // Anything stored meanwhile. The on/off state of the last block is left alone: a switch
    // made before this call still gets its crossfade.
    applyChangedSettings();
}

void VelaEngine::settleGlides() noexcept
{
    for (auto* gain : { &wetOutputGain, &masterGain, &biasGain, &biasCompensation })
        gain->reset();

    mixer.reset();
    wetDelay.reset();
}
