#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Dry/wet mixer: holds the wet signal in its own buffer and mixes it with the dry
    block by the linear rule, output = dry·mix + wet·(1 - mix), with JUCE's volume
    smoothing. A new mix is handed to the mixer at the next block. */
class DSPMixer
{
public:
    DSPMixer();

    /** Sizes the wet buffer and the mixer; the current mix applies without a glide. */
    void prepareToPlay (double sampleRate, int maximumBlockSize, int numChannels);
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Empties the mixer's dry store; the volumes jump to the current mix. Allocation-free and
        independent of the prepared size (the wet buffer is left alone: every block refills it
        before the mix reads it). */
    void reset() noexcept;

    /** The dry/wet knob: 1 is all dry, 0 all wet; clamped to [0, 1]. */
    void setDryProportion (float dryProportion) noexcept { mix = dryProportion; }
    float getDryProportion() const noexcept { return mix; }

    /** The wet proportion handed to the mixer: clamp (1 - mix, 0, 1). */
    static double wetProportionFor (float dryProportion) noexcept;

    /** Copies the wet signal into the mixer's buffer (as many channels and samples as fit). */
    void setWetSamples (const juce::AudioBuffer<double>& wet) noexcept;

    /** The mixer's own wet buffer, sized in prepare. */
    juce::AudioBuffer<double>& getWetBuffer() noexcept { return wetBuffer; }

    /** Mixes the held wet samples with `dry` and writes the result back into `dry`. */
    void processBlock (juce::AudioBuffer<double>& dry, juce::MidiBuffer&) noexcept;

private:
    void applyMix() noexcept;

    juce::dsp::DryWetMixer<double> mixer;
    juce::AudioBuffer<double> wetBuffer;
    float mix = 0.0f; // dry proportion
    double appliedWetProportion = -1.0;
    int maxBlockSize = 0;
};
