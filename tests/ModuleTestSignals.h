#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <string>
#include <vector>

/** Stimuli and a block runner shared by the module tests. */
namespace modulesignals
{
struct Stimulus
{
    std::string name;
    double frequencyHz; // 0: full-scale noise; negative: silence
};

inline std::vector<Stimulus> stimuli()
{
    return {{"noise", 0.0}, {"silence", -1.0}, {"sine 20 Hz", 20.0}, {"sine 1 kHz", 1000.0}, {"sine 20 kHz", 20000.0}};
}

inline juce::AudioBuffer<double> make (const Stimulus& s, double rate, int numChannels, int numSamples, int seed = 7)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);
    buffer.clear();
    juce::Random random (seed);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            if (s.frequencyHz == 0.0)
                buffer.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);
            else if (s.frequencyHz > 0.0)
                buffer.setSample (ch, i, std::sin (2.0 * juce::MathConstants<double>::pi * s.frequencyHz * i / rate + 0.3 * ch));
        }

    return buffer;
}

/** Runs `process` over the buffer in blocks of `blockSize` samples (the last may be shorter). */
template <typename Process>
void inBlocks (juce::AudioBuffer<double>& buffer, int blockSize, Process&& process)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         juce::jmin (blockSize, buffer.getNumSamples() - start));
        process (piece);
    }
}

/** Largest magnitude in the buffer, or infinity when any sample is not finite. */
inline double peakOrInfinity (const juce::AudioBuffer<double>& buffer)
{
    double peak = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double x = buffer.getSample (ch, i);

            if (!std::isfinite (x))
                return HUGE_VAL;

            peak = juce::jmax (peak, std::abs (x));
        }

    return peak;
}
} // namespace modulesignals
