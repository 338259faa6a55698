/*
 * Tracks a running peak and mean square of the squared side-chain samples with one shared one-pole
 * coefficient, and turns their ratio into attack and release times. prepare derives c0 and c1 from
 * the sample rate and clears both averages, so it must run before processing at a new rate.
 * processSample advances the state by one sample. processBlock calls it for each sample and
 * averages the times over the samples that gave a ratio.
 */
#include "CrestFactor.h"

#include <cmath>

template <typename SampleType>
SampleType CrestFactor<SampleType>::averagingCoefficientFor (double sampleRate) noexcept
{
    // At 48 kHz, 0.2 · 48000 = 9600 and exp (-1/9600) ≈ 0.999896, so each new x² gets about 0.0001
    // of the weight.
    return static_cast<SampleType> (std::exp (-1.0 / (averagingTimeSeconds * sampleRate)));
}

template <typename SampleType>
SampleType CrestFactor<SampleType>::attackSecondsFor (SampleType crestSquared) noexcept
{
    return SampleType (2) * attackScale / crestSquared;
}

template <typename SampleType>
SampleType CrestFactor<SampleType>::releaseSecondsFor (SampleType crestSquared) noexcept
{
    // This works out to 1.84/crest²; for crest² = 4, attack is 0.04 s and release 0.46 s.
    return SampleType (2) * releaseScale / crestSquared - attackSecondsFor (crestSquared);
}

template <typename SampleType>
void CrestFactor<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    jassert (spec.sampleRate > 0.0);
    c0 = averagingCoefficientFor (spec.sampleRate);
    c1 = SampleType (1) - c0;
    reset();
}

template <typename SampleType>
void CrestFactor<SampleType>::reset() noexcept
{
    peak = meanSquare = SampleType (0);
}

template <typename SampleType>
SampleType CrestFactor<SampleType>::processSample (SampleType s) noexcept
{
    const SampleType s2 = s * s;

    // An empty average starts from the first sample instead of creeping up from zero.
    if (meanSquare == SampleType (0))
        meanSquare = s2;
    else
        meanSquare = meanSquare * c0 + s2 * c1;

    if (peak == SampleType (0))
        peak = s2;
    else
        peak = juce::jmax (peak * c0 + s2 * c1, s2);

    // A NaN or Inf input restarts the averages.
    if (! std::isfinite (peak) || ! std::isfinite (meanSquare))
    {
        reset();
        return SampleType (0);
    }

    // Silence has no crest factor.
    if (! (meanSquare > SampleType (0)))
        return SampleType (0);

    return peak / meanSquare;
}

template <typename SampleType>
typename CrestFactor<SampleType>::Times CrestFactor<SampleType>::processBlock (const SampleType* samples, int numSamples) noexcept
{
    Times times;

    for (int i = 0; i < numSamples; ++i)
    {
        const SampleType crestSquared = processSample (samples[i]);

        // Only positive ratios count, which also keeps both time formulas from dividing by zero.
        if (crestSquared > SampleType (0))
        {
            times.attackSeconds += attackSecondsFor (crestSquared);
            times.releaseSeconds += releaseSecondsFor (crestSquared);
            ++times.count;
        }
    }

    if (times.count > 0)
    {
        times.attackSeconds /= (SampleType) times.count;
        times.releaseSeconds /= (SampleType) times.count;
    }

    return times;
}

// The template is defined in this file, so float and double are the only types other files can
// use.
template class CrestFactor<float>;
template class CrestFactor<double>;
