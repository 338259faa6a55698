#include "plugin/VelaProcessor.h"

using vela::ParamIndex;

namespace
{
// Resize to the block, never growing the allocation on the audio thread.
void resizeForBlock (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples)
{
    buffer.setSize (numChannels, numSamples, false, false, true);
}
} // namespace

void VelaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int total = buffer.getNumSamples();

    if (total <= preparedBlockSize)
    {
        processHostBlock (buffer);
        return;
    }

    // A host that sends more than it announced gets its block in prepared-size pieces,
    // so the buffers sized in prepareToPlay are never outgrown.
    for (int start = 0; start < total; start += preparedBlockSize)
    {
        const int length = juce::jmin (preparedBlockSize, total - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processHostBlock (piece);
    }
}

void VelaProcessor::processHostBlock (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int hostChannels = juce::jmin (buffer.getNumChannels(), allocatedChannels);
    const int mainChannels = juce::jmin (getMainBusNumInputChannels(), hostChannels, mainBuffer.getNumChannels());

    // 1. Everything in double.
    resizeForBlock (hostCopy, hostChannels, numSamples);

    for (int ch = 0; ch < hostChannels; ++ch)
    {
        const float* src = buffer.getReadPointer (ch);
        double* dst = hostCopy.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            dst[i] = (double) src[i];
    }

    resizeForBlock (mainBuffer, mainChannels, numSamples);

    for (int ch = 0; ch < mainChannels; ++ch)
        mainBuffer.copyFrom (ch, 0, hostCopy, ch, 0, numSamples);

    // 2. The sidechain follows the main channels in the host buffer.
    int sidechainChannels = 0;

    if (auto* sidechainBus = getBus (true, 1); sidechainBus != nullptr && sidechainBus->isEnabled())
        sidechainChannels = juce::jlimit (0, hostChannels - mainChannels, sidechainBus->getNumberOfChannels());

    resizeForBlock (sidechainBuffer, sidechainChannels, numSamples);

    for (int ch = 0; ch < sidechainChannels; ++ch)
        sidechainBuffer.copyFrom (ch, 0, hostCopy, mainChannels + ch, 0, numSamples);

    // 3. One smoothing step and one filter design per block.
    updateFiltersForBlock();

    {
        // 4. Flush denormals to zero for the rest of the block.
        juce::ScopedNoDenormals noDenormals;

        // 5. Dry copy and cleared wet scratch.
        resizeForBlock (dryBuffer, mainChannels, numSamples);
        resizeForBlock (wetScratchOne, mainChannels, numSamples);
        resizeForBlock (wetScratchTwo, mainChannels, numSamples);
        dryBuffer.clear();
        wetScratchOne.clear();
        wetScratchTwo.clear();

        for (int ch = 0; ch < mainChannels; ++ch)
            dryBuffer.copyFrom (ch, 0, mainBuffer, ch, 0, numSamples);

        // 6. The wet phase switch acts before the on/off decision, so it also flips the bypassed signal.
        if (getParameterValue (ParamIndex::paramPhaseFlipButtonForWet) != 0.0f)
            mainBuffer.applyGain (-1.0);

        // 7. On/off, with a one-block crossfade when it changes.
        const float onOffValue = getParameterValue (ParamIndex::paramOnOffToggle);
        const bool on = onOffValue > 0.5f;
        const bool wasOn = previousBypassValue.load() > 0.5f;

        if (on && wasOn)
        {
            if (numSamples > 0)
                processWet (mainBuffer);
        }
        else if (on != wasOn)
        {
            resizeForBlock (fadeBuffer, mainChannels, numSamples);

            for (int ch = 0; ch < mainChannels; ++ch)
                fadeBuffer.copyFrom (ch, 0, mainBuffer, ch, 0, numSamples);

            if (on)
            {
                processWet (mainBuffer);
                crossfader.process (fadeBuffer, mainBuffer);
            }
            else
            {
                processWet (fadeBuffer);
                crossfader.process (fadeBuffer, mainBuffer);
            }
        }

        previousBypassValue.store (onOffValue);

        // 8. Back into the host buffer; the sidechain channels go back unchanged.
        for (int ch = 0; ch < mainChannels; ++ch)
            hostCopy.copyFrom (ch, 0, mainBuffer, ch, 0, numSamples);
    }

    for (int ch = 0; ch < hostChannels; ++ch)
    {
        const double* src = hostCopy.getReadPointer (ch);
        float* dst = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            dst[i] = (float) src[i];
    }

    // Channels beyond what we process (an output wider than the input) carry nothing.
    for (int ch = hostChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}

float VelaProcessor::lpfMaximumFor (int sampleRate) noexcept
{
    return sampleRate < 48000 ? 20000.0f : (sampleRate == 48000 ? 22000.0f : 24000.0f);
}

void VelaProcessor::updateFiltersForBlock()
{
    lpfMaximum = lpfMaximumFor (preparedSampleRate);

    const auto hpf = (float) juce::jlimit ((double) hpfRange.start, (double) hpfRange.end, hpfSmoother.getNextValue());
    filterBank.updateHpfFilter (hpf);
    // The two high-pass state-variable filters take this cutoff here.
    updateHpfResShelfFilter ({}, hpf);

    const auto lpf = (float) juce::jlimit ((double) lpfRange.start, (double) lpfMaximum, lpfSmoother.getNextValue());
    filterBank.updateHighCutoffFilter (lpf);
    // The two low-pass state-variable filters take this cutoff here.
    updateHighcutResShelfFilter ({}, lpf);
    // The two analog low-pass modules take this cutoff as their target here.

    // The notch/peak frequencies arrive already limited by their parameters and the envelope followers.
    const int mu = (int) getParameterValue (ParamIndex::paramMuButton);

    filterBank.updateNotchPeakFilter1 ((float) notchPeakOneSmoother.getNextValue(),
                                       (Vela::Balance) notchPeakOneBalance,
                                       notchPeakOneQ,
                                       (int) getParameterValue (ParamIndex::paramPeakTypeOneButton),
                                       mu);

    filterBank.updateNotchPeakFilter2 ((float) notchPeakTwoSmoother.getNextValue(),
                                       (Vela::Balance) notchPeakTwoBalance,
                                       notchPeakTwoQ,
                                       (int) getParameterValue (ParamIndex::paramPeakTypeTwoButton),
                                       mu);
}
