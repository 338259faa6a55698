#pragma once

#include "Decimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The "Vint." 2× oversampler: a sample-and-hold upsampler at float precision, and
    a windowed-sinc decimator back to the base rate. The round trip delays by 20 base
    samples.

    The upsampler's phase persists across blocks, so any block size works.
*/
class OverSampling
{
public:
    static constexpr float factor = 2.0f;
    static constexpr float phaseStep = 1.0f / factor;
    /** The decimator's cut-off as a fraction of the base rate. */
    static constexpr float cutoffRatio = 0.43f;
    static constexpr int decimatorOrder = 80;

    /** Delay of the round trip in base-rate samples: half the decimator's span, at the raised rate. */
    static int getLatencySamples() noexcept
    {
        return (int) (Decimator<double>::numTapsFor (decimatorOrder) - 1) / 2 / (int) factor;
    }

    /** Resets the upsampler of every channel and designs one decimator per channel.
        No scratch is needed, so the block size only documents the caller's maximum. */
    void prepare (float sampleRate, int blockSize, int numChannels);

    /** Restarts every channel's phase and clears the decimators' histories. */
    void reset() noexcept;

    /** Upsamples `in` into `out`: each channel gets factor × N samples. Size `out` to
        (channels, factor × block size) in prepare and this never allocates. */
    void process (const juce::AudioBuffer<double>& in, juce::AudioBuffer<double>& out) noexcept;

    /** Decimates the upsampled `in` into `out` (in's length / factor samples per channel),
        never writing past out's size. */
    void decimator (juce::AudioBuffer<double>& out, const juce::AudioBuffer<double>& in) noexcept;

    int getNumChannels() const noexcept { return (int) upsamplers.size(); }

private:
    struct UpsamplerState
    {
        float held = 0.0f;
        double phase = 1.0;
    };

    std::vector<UpsamplerState> upsamplers;
    std::vector<Decimator<double>> decimators;
    float preparedRate = 0.0f;
};
