/*
 * Runs one piece's wet path in double precision, from the spread sidechain and the envelope
 * followers through bias, drive, the colour stages, the filters, harmonics, dry bleed, limiter,
 * delay, crosstalk, mojo and gains, then mixes the result with the latency-delayed dry buffer and
 * applies the master gain and the output limiter. Every choice reads this block's settings through
 * setting(), so one piece runs with a single consistent set. The mix is written into
 * delayedDryBuffer and copied back into wet, which holds the output.
 */
#include "engine/VelaEngine.h"

using vela::ParamIndex;

namespace
{
template <typename Processor>
void processInPlace (Processor& processor, juce::AudioBuffer<double>& buffer) noexcept
{
    juce::dsp::AudioBlock<double> block (buffer);
    processor.process (juce::dsp::ProcessContextReplacing<double> (block));
}
} // namespace

void VelaEngine::processWet (juce::AudioBuffer<double>& wet)
{
    const int numSamples = wet.getNumSamples();
    const int numChannels = wet.getNumChannels();

    // 1. A mono sidechain feeds every channel.
    if (sidechainBuffer.getNumChannels() == 1 && numChannels >= 2)
    {
        // Channel 0 is saved first because setSize below is told not to keep the existing content.
        wetScratch.copyFrom (0, 0, sidechainBuffer, 0, 0, numSamples);
        sidechainBuffer.setSize (numChannels, numSamples, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            sidechainBuffer.copyFrom (ch, 0, wetScratch, 0, 0, numSamples);
    }

    // 2. Envelope followers, modulation targets and drift.
    processEnvelopeFollowers (numSamples);

    // 3-5.
    biasGain.process (wet);

    // Drive position 0 puts the drive section ahead of the first colour stage and the filters; any
    // other value runs it after the delay.
    const bool driveBeforeFilters = setting (ParamIndex::paramDrivePosSlider) == 0.0f;

    if (driveBeforeFilters)
        processDriveSection (wet);

    // Colour stage 1 runs before the filters and stage 2 after the harmonics, with the same
    // oversampling settings.
    processColourStage (wet, 1);

    // 6-8. The filters.
    processHighPassStage (wet);
    processInPlace (filterBank, wet);
    processLowPassStage (wet);

    // 9-12.
    character.processHarmonics (wet);
    processColourStage (wet, 2);
    character.processDryBleed (wet, dryBuffer);
    processInPlace (wetLimiter, wet);

    // 13. The delay runs on the wet or on the dry side (the dry side already waits for the
    // wet path's latency; the two delays add up either way).
    wetDelay.process (setting (ParamIndex::paramDelayPosButton) != 0.0f ? delayedDryBuffer : wet);

    // 14-17.
    if (! driveBeforeFilters)
        processDriveSection (wet);

    // The crosstalk needs a stereo pair and runs while "RNG2" is set.
    if (layout.mainInputs >= 2 && numChannels >= 2 && setting (ParamIndex::paramRangeTwoState) != 0.0f)
        character.processCrosstalk (wet, (double) setting (ParamIndex::paramDriveSlider));

    character.processMojo (wet);
    biasCompensation.process (wet);
    wetOutputGain.process (wet);

    // 18-20. Dry path, aligned with the wet path's latency, then the mix.
    mixer.setWetSamples (wet);

    // The polarity flip acts only on the dry side, before the mixer combines it with the wet
    // samples.
    if (setting (ParamIndex::paramPhaseFlipButtonForDry) != 0.0f)
        delayedDryBuffer.applyGain (-1.0);

    juce::MidiBuffer noMidi;
    // The mixer writes its result into the dry buffer, so it is copied into wet afterwards, for
    // the channels both buffers have.
    mixer.processBlock (delayedDryBuffer, noMidi);

    for (int ch = 0; ch < juce::jmin (numChannels, delayedDryBuffer.getNumChannels()); ++ch)
        wet.copyFrom (ch, 0, delayedDryBuffer, ch, 0, numSamples);

    // 21-22.
    masterGain.process (wet);
    // The relaxed store is enough because the meter value is read on its own, with no other data
    // tied to it.
    telemetry.limiterMeterDb.store (outputLimiter.process (wet), std::memory_order_relaxed);
}

void VelaEngine::processHighPassStage (juce::AudioBuffer<double>& wet)
{
    // With the high-pass switch off, the stage is skipped entirely; the slope setting is truncated
    // to an int.
    if (setting (ParamIndex::pHpfAvtBtn) != 0.0f)
        filters.processHighPassStage (wet, (int) setting (ParamIndex::pHpfSlopeSldr));
}

void VelaEngine::processLowPassStage (juce::AudioBuffer<double>& wet)
{
    if (setting (ParamIndex::paramHighcutOnOffButton) != 0.0f)
        filters.processLowPassStage (wet, (int) setting (ParamIndex::paramHighcutFilterSlopeSlider),
                                     setting (ParamIndex::pLpfTypeBtn) != 0.0f);
}

void VelaEngine::processDriveSection (juce::AudioBuffer<double>& wet)
{
    // The overdrive modules run only while their switch is on, but the drive saturator and the
    // tone filter always run.
    if (setting (ParamIndex::paramOverDriveButton) != 0.0f)
        overdrive.processOverdriveModules (wet, setting (ParamIndex::paramAltOverDriveButton) != 0.0f);

    driveSection.processDriveSat (wet);
    driveSection.processTone (wet);
}

void VelaEngine::processColourStage (juce::AudioBuffer<double>& wet, int stage)
{
    colour.processColourStage (wet, stage,
                               setting (ParamIndex::paramOversamplingButton) != 0.0f,
                               (int) setting (ParamIndex::paramOversamplingTypeSlider));
}
