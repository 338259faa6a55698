/*
 * Implements the 2× round trip. process() fills each channel of the raised-rate buffer by holding
 * input samples: a per-channel phase rises by phaseStep per output sample and loads the next input
 * sample whenever it reaches 1. decimator() then filters each channel back to the base rate.
 * prepare() builds both per-channel vectors and reset() restarts them, so prepare must run before
 * either pass.
 */
#include "OverSampling.h"

void OverSampling::prepare (float sampleRate, int /*blockSize*/, int numChannels)
{
    numChannels = juce::jmax (0, numChannels);

    // The same rate and width again (a module re-prepared on the audio thread): the filters
    // stand, only the states start again, and nothing is allocated.
    if (sampleRate == preparedRate && (size_t) numChannels == upsamplers.size() && (size_t) numChannels == decimators.size())
    {
        reset();
        return;
    }

    preparedRate = sampleRate;
    // assign gives every channel a fresh held value and phase; the decimators kept by resize are
    // redesigned below for the new rate.
    upsamplers.assign ((size_t) numChannels, {});
    decimators.resize ((size_t) numChannels);

    for (auto& d : decimators)
        d.initialize (sampleRate, cutoffRatio * sampleRate, (unsigned) factor, decimatorOrder);

    reset();
}

void OverSampling::reset() noexcept
{
    for (auto& u : upsamplers)
        u = {};

    for (auto& d : decimators)
        d.reset();
}

void OverSampling::process (const juce::AudioBuffer<double>& in, juce::AudioBuffer<double>& out) noexcept
{
    const int numChannels = juce::jmin (in.getNumChannels(), getNumChannels());
    const int numIn = in.getNumSamples();
    // Twice the input length: 512 samples in give 1024 out.
    const int numOut = (int) (factor * (float) numIn);

    jassert (out.getNumChannels() >= numChannels);
    // With avoidReallocating set, an out already sized in prepare keeps its memory, and out keeps
    // any extra channels it has.
    out.setSize (juce::jmax (numChannels, out.getNumChannels()), numOut, false, false, true);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* src = in.getReadPointer (ch);
        double* dst = out.getWritePointer (ch);
        auto& state = upsamplers[(size_t) ch];
        int next = 0;

        // The phase starts at 1, so the first output loads the first input; with phaseStep 0.5,
        // each input sample is then held for two outputs.
        for (int k = 0; k < numOut; ++k)
        {
            // The hold runs at float precision; stop at the block's end rather than read past it.
            while (state.phase >= 1.0 && next < numIn)
            {
                state.held = (float) src[next++];
                state.phase -= 1.0;
            }

            dst[k] = (double) state.held;
            state.phase += (double) phaseStep;
        }
    }
}

void OverSampling::decimator (juce::AudioBuffer<double>& out, const juce::AudioBuffer<double>& in) noexcept
{
    const int numChannels = juce::jmin (in.getNumChannels(), out.getNumChannels(), (int) decimators.size());
    const int f = (int) factor;
    // Caps the input read at twice out's length: 1024 upsampled samples into a 500-sample out
    // decimate only 1000.
    const int count = juce::jmin (in.getNumSamples(), out.getNumSamples() * f);

    for (int ch = 0; ch < numChannels; ++ch)
        decimators[(size_t) ch].decimate (in.getReadPointer (ch), out.getWritePointer (ch), (unsigned long) count);
}
