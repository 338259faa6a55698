/*
 * DSPMixer wraps juce::dsp::DryWetMixer. setWetSamples fills the owned wet buffer. processBlock
 * pushes the dry block, mixes the wet samples against it and copies the result over the dry.
 * applyMix passes the knob to the mixer only when the wet value it gives has changed.
 */
#include "DSPMixer.h"

DSPMixer::DSPMixer()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0);
}

double DSPMixer::wetProportionFor (float dryProportion) noexcept
{
    // A dry proportion of 0.25 gives 0.75; values outside [0, 1] are clamped, so 1.5 gives 0.
    return juce::jlimit (0.0, 1.0, 1.0 - (double) dryProportion);
}

void DSPMixer::prepareToPlay (double sampleRate, int maximumBlockSize, int numChannels)
{
    prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), (juce::uint32) juce::jmax (1, numChannels) });
}

void DSPMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    maxBlockSize = (int) spec.maximumBlockSize;
    wetBuffer.setSize ((int) spec.numChannels, maxBlockSize, false, false, true);
    wetBuffer.clear();
    // Set the proportion before prepare: prepare then starts the volumes at it, no glide.
    applyMix();
    mixer.prepare (spec);
    reset();
}

void DSPMixer::reset() noexcept
{
    applyMix();
    mixer.reset();
}

void DSPMixer::applyMix() noexcept
{
    const double wet = wetProportionFor (getDryProportion());

    // appliedWetProportion starts at -1, which no clamped value equals, so the first call always
    // sets the mixer.
    if (wet != appliedWetProportion)
    {
        mixer.setWetMixProportion (wet);
        appliedWetProportion = wet;
    }
}

void DSPMixer::setWetSamples (const juce::AudioBuffer<double>& wet) noexcept
{
    const int numChannels = juce::jmin (wet.getNumChannels(), wetBuffer.getNumChannels());
    const int numSamples = juce::jmin (wet.getNumSamples(), wetBuffer.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
        wetBuffer.copyFrom (ch, 0, wet, ch, 0, numSamples);
}

void DSPMixer::processBlock (juce::AudioBuffer<double>& dry, juce::MidiBuffer&) noexcept
{
    jassert (dry.getNumSamples() <= wetBuffer.getNumSamples());
    applyMix();

    // Never beyond what prepare sized: the mixer's dry store and our wet buffer end there.
    const int numChannels = juce::jmin (dry.getNumChannels(), wetBuffer.getNumChannels());
    const int numSamples = juce::jmin (dry.getNumSamples(), maxBlockSize);

    if (numChannels == 0 || numSamples == 0)
        return;

    juce::dsp::AudioBlock<double> dryBlock (dry.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
    juce::dsp::AudioBlock<double> wetBlock (wetBuffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);

    mixer.pushDrySamples (dryBlock);
    mixer.mixWetSamples (wetBlock);
    // mixWetSamples leaves the blend in wetBlock, so it is copied into the caller's buffer; dry
    // samples past maxBlockSize are not touched.
    dryBlock.copyFrom (wetBlock);
}
