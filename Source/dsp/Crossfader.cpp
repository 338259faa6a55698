#include "Crossfader.h"

void Crossfader::process (const juce::AudioBuffer<double>& from, juce::AudioBuffer<double>& to) const noexcept
{
    const int numSamples = juce::jmin (from.getNumSamples(), to.getNumSamples());
    const int numChannels = juce::jmin (from.getNumChannels(), to.getNumChannels());

    if (numSamples <= 0)
        return;

    // The ramps end one step short of their targets: the last sample keeps 1/N of `from`.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* src = from.getReadPointer (ch);
        double* dst = to.getWritePointer (ch);

        for (int k = 0; k < numSamples; ++k)
        {
            const double fadeIn = (double) k / (double) numSamples;
            dst[k] = dst[k] * fadeIn + src[k] * (1.0 - fadeIn);
        }
    }
}
