#include "engine/VelaEngine.h"

using vela::ParamIndex;

namespace
{
// Fixed trims and blends of the wet path, in dB.
const double harmonicsBlend = std::pow (10.0, -1.5);   // -30 dB
const double harmonicsTrim = std::pow (10.0, -0.035);
const double bleedBlend = std::pow (10.0, -2.75);      // -55 dB
const double bleedTrim = std::pow (10.0, -0.045) * std::pow (10.0, -0.2);

void renderThrough (juce::AudioBuffer<double>& buffer, std::initializer_list<CascadeSaturator*> stages) noexcept
{
    // Stage after stage over the whole channel: each stage keeps its own state per channel.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (auto* stage : stages)
            stage->renderBlock (buffer.getWritePointer (ch), buffer.getNumSamples(), ch);
}

void copyInto (juce::AudioBuffer<double>& dest, const juce::AudioBuffer<double>& source) noexcept
{
    dest.setSize (source.getNumChannels(), source.getNumSamples(), false, false, true);

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        dest.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
}

/** Mean over channels of each channel's RMS. */
double meanRms (const juce::AudioBuffer<double>& buffer) noexcept
{
    if (buffer.getNumChannels() == 0)
        return 0.0;

    double sum = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        sum += buffer.getRMSLevel (ch, 0, buffer.getNumSamples());

    return sum / buffer.getNumChannels();
}

template <typename Processor>
void processInPlace (Processor& processor, juce::AudioBuffer<double>& buffer) noexcept
{
    juce::dsp::AudioBlock<double> block (buffer);
    processor.process (juce::dsp::ProcessContextReplacing<double> (block));
}

double levelDb (double rms) noexcept
{
    return rms > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (rms)) : -100.0;
}
} // namespace

void VelaEngine::processWet (juce::AudioBuffer<double>& wet)
{
    const int numSamples = wet.getNumSamples();
    const int numChannels = wet.getNumChannels();

    // 1. A mono sidechain feeds every channel.
    if (sidechainBuffer.getNumChannels() == 1 && numChannels >= 2)
    {
        wetScratchOne.copyFrom (0, 0, sidechainBuffer, 0, 0, numSamples);
        sidechainBuffer.setSize (numChannels, numSamples, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            sidechainBuffer.copyFrom (ch, 0, wetScratchOne, 0, 0, numSamples);
    }

    // 2. Envelope followers, modulation targets and drift.
    processEnvelopeFollowers (numSamples);

    // 3-5.
    biasGain.process (wet);

    const bool driveBeforeFilters = getParameterValue (ParamIndex::paramDrivePosSlider) == 0.0f;

    if (driveBeforeFilters)
        processDriveSection (wet);

    processColourStage (wet, 1);

    // 6-8. The filters.
    processHighPassStage (wet);
    processInPlace (filterBank, wet);
    processLowPassStage (wet);

    // 9-12.
    processHarmonics (wet);
    processColourStage (wet, 2);
    processDryBleed (wet);
    processInPlace (wetLimiter, wet);

    // 13. The delay runs on the wet or on the dry side.
    wetDelay.process (getParameterValue (ParamIndex::paramDelayPosButton) != 0.0f ? dryBuffer : wet);

    // 14-17.
    if (! driveBeforeFilters)
        processDriveSection (wet);

    processCrosstalk (wet);
    processMojo (wet);
    biasCompensation.process (wet);
    wetOutputGain.process (wet);

    // 18-20. Dry path, aligned with the wet path's latency, then the mix.
    mixer.setWetSamples (wet);

    if (getParameterValue (ParamIndex::paramOversamplingButton) > 0.5f)
    {
        dryDelayOne.process (dryBuffer);
        dryDelayTwo.process (dryBuffer);
    }

    if (getParameterValue (ParamIndex::paramPhaseFlipButtonForDry) != 0.0f)
        dryBuffer.applyGain (-1.0);

    juce::MidiBuffer noMidi;
    mixer.processBlock (dryBuffer, noMidi);

    for (int ch = 0; ch < juce::jmin (numChannels, dryBuffer.getNumChannels()); ++ch)
        wet.copyFrom (ch, 0, dryBuffer, ch, 0, numSamples);

    // 21-22.
    masterGain.process (wet);
    processOutputLimiter (wet);
}

void VelaEngine::processHighPassStage (juce::AudioBuffer<double>& wet)
{
    if (getParameterValue (ParamIndex::pHpfAvtBtn) == 0.0f)
        return;

    juce::dsp::AudioBlock<double> block (wet);
    juce::dsp::ProcessContextReplacing<double> context (block);

    switch ((int) getParameterValue (ParamIndex::pHpfSlopeSldr))
    {
        case 0: hpfSvfOne.process (context); break;
        case 1: hpfSvfOne.process (context); hpfSvfTwo.process (context); break;
        case 2: hpfResonancePeak.process (wet); break;
        default: break;
    }
}

void VelaEngine::processLowPassStage (juce::AudioBuffer<double>& wet)
{
    if (getParameterValue (ParamIndex::paramHighcutOnOffButton) == 0.0f)
        return;

    if (getParameterValue (ParamIndex::pLpfTypeBtn) != 0.0f)
    {
        // The analog models, one per channel of a stereo pair.
        AnalogFilterModule* modules[] = { &analogLeft, &analogRight };

        for (int ch = 0; ch < juce::jmin (2, wet.getNumChannels()); ++ch)
        {
            auto* data = wet.getWritePointer (ch);
            auto& block = modules[ch]->filterBlock;

            for (int i = 0; i < wet.getNumSamples(); ++i)
                data[i] = block.processDirect (data[i]);
        }

        return;
    }

    juce::dsp::AudioBlock<double> block (wet);
    juce::dsp::ProcessContextReplacing<double> context (block);

    switch ((int) getParameterValue (ParamIndex::paramHighcutFilterSlopeSlider))
    {
        case 0: lpfSvfOne.process (context); break;
        case 1: lpfSvfOne.process (context); lpfSvfTwo.process (context); break;
        case 2: lpfResonancePeak.process (wet); break;
        default: break;
    }
}

void VelaEngine::processHarmonics (juce::AudioBuffer<double>& wet)
{
    copyInto (harmonicsBuffer, wet);
    renderThrough (harmonicsBuffer, { &harmonicsH1, &harmonicsH2 });

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        wet.addFrom (ch, 0, harmonicsBuffer, ch, 0, wet.getNumSamples(), harmonicsBlend);

    wet.applyGain (harmonicsTrim);
}

void VelaEngine::processDryBleed (juce::AudioBuffer<double>& wet)
{
    for (int ch = 0; ch < juce::jmin (wet.getNumChannels(), dryBuffer.getNumChannels()); ++ch)
        wet.addFrom (ch, 0, dryBuffer, ch, 0, wet.getNumSamples(), bleedBlend);

    wet.applyGain (bleedTrim);
}

void VelaEngine::processCrosstalk (juce::AudioBuffer<double>& wet)
{
    const int numChannels = wet.getNumChannels();

    if (layout.mainInputs < 2 || numChannels < 2
        || getParameterValue (ParamIndex::paramRangeTwoState) == 0.0f)
        return;

    copyInto (crosstalkBuffer, wet);
    renderThrough (crosstalkBuffer, { &crosstalkSaturator });

    juce::dsp::AudioBlock<double> block (crosstalkBuffer);
    juce::dsp::ProcessContextReplacing<double> context (block);
    crosstalkLowpass.process (context);
    crosstalkHighpass.process (context);

    const auto drive = (double) getParameterValue (ParamIndex::paramDriveSlider);
    crosstalkBuffer.applyGain (decibelsToGain (45.0 * drive - 100.0));

    // Each channel leaks into its mirror image.
    for (int ch = 0; ch < numChannels; ++ch)
        wet.addFrom (numChannels - 1 - ch, 0, crosstalkBuffer, ch, 0, wet.getNumSamples());
}

void VelaEngine::processMojo (juce::AudioBuffer<double>& wet)
{
    copyInto (mojoBufferOne, wet);
    copyInto (mojoBufferTwo, wet);
    renderThrough (mojoBufferOne, { &mojoM2, &mojoM4 });
    renderThrough (mojoBufferTwo, { &mojoM1, &mojoM3 });

    // Only the difference the drift makes between the two pairs is added.
    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
    {
        mojoBufferOne.addFrom (ch, 0, mojoBufferTwo, ch, 0, wet.getNumSamples(), -1.0);
        wet.addFrom (ch, 0, mojoBufferOne, ch, 0, wet.getNumSamples());
    }
}

void VelaEngine::processOutputLimiter (juce::AudioBuffer<double>& wet)
{
    const double levelIn = levelDb (meanRms (wet));
    processInPlace (outputLimiter, wet);
    const double levelOut = levelDb (meanRms (wet));
    const double reduction = levelIn - levelOut;

    // The meter jumps up at once and falls back slowly.
    limiterMeter.skip (wet.getNumSamples());

    if (reduction > limiterMeter.getCurrentValue())
        limiterMeter.setCurrentAndTargetValue (reduction);
    else
        limiterMeter.setTargetValue (reduction);

    telemetry.limiterMeterDb.store ((float) limiterMeter.getCurrentValue(), std::memory_order_relaxed);
}
