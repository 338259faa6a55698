#pragma once

#include "dsp/LanePair.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace vela
{
/** The state-variable filter of juce::dsp::StateVariableTPTFilter, with the same interface and
    the same arithmetic in the same order, so it gives the same samples to the bit.

    JUCE's version runs each sample through an out-of-line call that reloads the coefficients
    and the channel's state; this one keeps them in registers over a whole channel, which
    takes about a third of the instructions.
*/
template <typename SampleType>
class TPTFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    TPTFilter() { update(); }

    /** Sets the response: low-pass, band-pass or high-pass. */
    void setType (Type newType) noexcept { filterType = newType; }

    /** Sets the cut-off frequency in Hz (below half the sample rate). */
    void setCutoffFrequency (SampleType newFrequencyHz) noexcept
    {
        jassert (juce::isPositiveAndBelow (newFrequencyHz, static_cast<SampleType> (sampleRate * 0.5)));
        cutoffFrequency = newFrequencyHz;
        update();
    }

    /** Sets the resonance; 1/sqrt(2) gives the plain 12 dB/octave response. */
    void setResonance (SampleType newResonance) noexcept
    {
        jassert (newResonance > static_cast<SampleType> (0));
        resonance = newResonance;
        update();
    }

    /** The response, the cut-off frequency in Hz and the resonance, as last set. */
    Type getType() const noexcept { return filterType; }
    SampleType getCutoffFrequency() const noexcept { return cutoffFrequency; }
    SampleType getResonance() const noexcept { return resonance; }

    /** Takes the sample rate and channel count, zeroes the state. */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        jassert (spec.sampleRate > 0 && spec.numChannels > 0);
        sampleRate = spec.sampleRate;
        s1.resize (spec.numChannels);
        s2.resize (spec.numChannels);
        reset();
        update();
    }

    /** Zeroes the state of every channel. */
    void reset() noexcept { reset (static_cast<SampleType> (0)); }

    /** Sets the state of every channel to a value. */
    void reset (SampleType newValue) noexcept
    {
        for (auto* v : { &s1, &s2 })
            std::fill (v->begin(), v->end(), newValue);
    }

    /** Rounds denormal states to zero. */
    void snapToZero() noexcept
    {
        for (auto* v : { &s1, &s2 })
            for (auto& element : *v)
                juce::dsp::util::snapToZero (element);
    }

    /** Processes a block, channel after channel. */
    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        const auto& inputBlock = context.getInputBlock();
        auto& outputBlock = context.getOutputBlock();
        const auto numChannels = outputBlock.getNumChannels();
        const auto numSamples = outputBlock.getNumSamples();

        jassert (inputBlock.getNumChannels() <= s1.size());
        jassert (inputBlock.getNumChannels() == numChannels);
        jassert (inputBlock.getNumSamples() == numSamples);

        if (context.isBypassed)
        {
            outputBlock.copyFrom (inputBlock);
            return;
        }

        size_t channel = 0;

#if VELA_LANE_PAIRS
        // A stereo pair runs in the two lanes of one vector: the same operations on each lane,
        // so the same samples, in about half the instructions.
        for (; channel + 1 < numChannels; channel += 2)
        {
            const SampleType* in[] = { inputBlock.getChannelPointer (channel), inputBlock.getChannelPointer (channel + 1) };
            SampleType* out[] = { outputBlock.getChannelPointer (channel), outputBlock.getChannelPointer (channel + 1) };

            switch (filterType)
            {
                case Type::highpass: runPair<Type::highpass> (channel, in, out, numSamples); break;
                case Type::bandpass: runPair<Type::bandpass> (channel, in, out, numSamples); break;
                case Type::lowpass:
                default: runPair<Type::lowpass> (channel, in, out, numSamples); break;
            }
        }
#endif

        for (; channel < numChannels; ++channel)
        {
            const auto* in = inputBlock.getChannelPointer (channel);
            auto* out = outputBlock.getChannelPointer (channel);

            switch (filterType)
            {
                case Type::highpass: run<Type::highpass> (channel, in, out, numSamples); break;
                case Type::bandpass: run<Type::bandpass> (channel, in, out, numSamples); break;
                case Type::lowpass:
                default: run<Type::lowpass> (channel, in, out, numSamples); break;
            }
        }

#if JUCE_DSP_ENABLE_SNAP_TO_ZERO
        snapToZero();
#endif
    }

    /** Processes one sample of a channel. */
    SampleType processSample (int channel, SampleType inputValue) noexcept
    {
        auto& ls1 = s1[(size_t) channel];
        auto& ls2 = s2[(size_t) channel];
        SampleType yHP, yBP, yLP;
        tick (inputValue, ls1, ls2, yHP, yBP, yLP);

        switch (filterType)
        {
            case Type::bandpass: return yBP;
            case Type::highpass: return yHP;
            case Type::lowpass:
            default: return yLP;
        }
    }

private:
    // JUCE's update(), term for term.
    void update() noexcept
    {
        g = static_cast<SampleType> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<SampleType> (1.0 / resonance);
        h = static_cast<SampleType> (1.0 / (1.0 + R2 * g + g * g));
    }

    // JUCE's processSample(), term for term; V is a sample or a pair of them.
    template <typename V>
    void tick (V x, V& ls1, V& ls2, V& yHP, V& yBP, V& yLP) const noexcept
    {
        yHP = h * (x - ls1 * (g + R2) - ls2);
        yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;
        yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;
    }

#if VELA_LANE_PAIRS
    using Pair = typename LanePair<SampleType>::type;

    template <Type type>
    void runPair (size_t channel, const SampleType* const (&in)[2], SampleType* const (&out)[2], size_t numSamples) noexcept
    {
        Pair ls1 = { s1[channel], s1[channel + 1] }, ls2 = { s2[channel], s2[channel + 1] };
        const SampleType* inL = in[0];
        const SampleType* inR = in[1];
        SampleType* outL = out[0];
        SampleType* outR = out[1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            Pair yHP, yBP, yLP;
            tick (Pair { inL[i], inR[i] }, ls1, ls2, yHP, yBP, yLP);
            const Pair y = type == Type::highpass ? yHP : (type == Type::bandpass ? yBP : yLP);
            outL[i] = y[0];
            outR[i] = y[1];
        }

        s1[channel] = ls1[0];
        s1[channel + 1] = ls1[1];
        s2[channel] = ls2[0];
        s2[channel + 1] = ls2[1];
    }
#endif

    template <Type type>
    void run (size_t channel, const SampleType* in, SampleType* out, size_t numSamples) noexcept
    {
        SampleType ls1 = s1[channel], ls2 = s2[channel];

        for (size_t i = 0; i < numSamples; ++i)
        {
            SampleType yHP, yBP, yLP;
            tick (in[i], ls1, ls2, yHP, yBP, yLP);
            out[i] = type == Type::highpass ? yHP : (type == Type::bandpass ? yBP : yLP);
        }

        s1[channel] = ls1;
        s2[channel] = ls2;
    }

    SampleType g {}, h {}, R2 {};
    std::vector<SampleType> s1 { 2 }, s2 { 2 };

    double sampleRate = 44100.0;
    Type filterType = Type::lowpass;
    SampleType cutoffFrequency = static_cast<SampleType> (1000.0),
               resonance = static_cast<SampleType> (1.0 / std::sqrt (2.0));
};
} // namespace vela
