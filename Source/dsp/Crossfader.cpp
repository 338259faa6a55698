/*
 * Crossfader mixes two double buffers by a linear share that steps one sample at a time between 0
 * and length; setLength rescales a fade in progress, and process advances it, keeping the position
 * from one block to the next.
 */
#include "Crossfader.h"

void Crossfader::setLength (int numSamples) noexcept
{
    const int newLength = juce::jmax (1, numSamples);
    const bool toTreated = target == length;
    // The position scales with the length, so 50 of 100 becomes 100 of 200, and a fade heading to
    // the treated end keeps heading there.
    position = (int) std::lround ((double) position * newLength / length);
    length = newLength;
    target = toTreated ? length : 0;
}

void Crossfader::process (const juce::AudioBuffer<double>& untreated, juce::AudioBuffer<double>& treated) noexcept
{
    const int numSamples = juce::jmin (untreated.getNumSamples(), treated.getNumSamples());
    const int numChannels = juce::jmin (untreated.getNumChannels(), treated.getNumChannels());
    const int start = position;
    const int step = target > position ? 1 : -1;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* src = untreated.getReadPointer (ch);
        double* dst = treated.getWritePointer (ch);
        int p = start;

        for (int k = 0; k < numSamples; ++k)
        {
            // The share ends one step short of its target on the fade's last sample.
            const double share = (double) p / (double) length;
            dst[k] = dst[k] * share + src[k] * (1.0 - share);

            if (p != target)
                p += step;
        }
    }

    // Each channel replays the same path from start, and a settled fade stays put because its
    // distance to the target is 0.
    position = start + step * juce::jmin (numSamples, std::abs (target - start));
}
