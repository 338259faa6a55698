#pragma once

#include "TestSupport.h"
#include "plugin/VelaProcessor.h"

namespace vela::test
{
/** A stereo sine on the main bus, silence on the sidechain. */
inline juce::AudioBuffer<float> stereoSine (int samples, double frequency, double rate, float amplitude)
{
    juce::AudioBuffer<float> buffer (4, samples);
    buffer.clear();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));

    return buffer;
}

/** Stereo white noise on the main bus (the same on both channels), silence on the sidechain. */
inline juce::AudioBuffer<float> stereoNoise (int samples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (4, samples);
    buffer.clear();

    for (int i = 0; i < samples; ++i)
    {
        const float x = amplitude * (2.0f * random.nextFloat() - 1.0f);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }

    return buffer;
}

/** Makes the drift draw 0 every time, so renders repeat exactly. */
inline void holdStill (VelaProcessor& p)
{
    p.getEngine().setDriftSources ([] (int n) { return n / 2; }, [] { return juce::int64 (0); });
}

/** A processor prepared at a rate with settings given in the parameters' own units; renders
    whole buffers in host blocks of a fixed size. */
struct ProcessorRig
{
    ProcessorRig (double rate, int block, const std::vector<std::pair<const juce::String*, float>>& settings)
        : blockSize (block)
    {
        holdStill (processor);

        for (const auto& [id, value] : settings)
            setParameter (processor, *id, value);

        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    juce::AudioBuffer<float> render (juce::AudioBuffer<float> audio)
    {
        process (audio, 0, audio.getNumSamples());
        return audio;
    }

    /** Processes part of a buffer in place, in host blocks. */
    void process (juce::AudioBuffer<float>& audio, int start, int length)
    {
        juce::MidiBuffer midi;

        for (int done = 0; done < length; done += blockSize)
        {
            const int n = juce::jmin (blockSize, length - done);
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start + done, n);
            processor.processBlock (view, midi);
        }
    }

    VelaProcessor processor;
    int blockSize;
};

inline double rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (channel, start, length), -200.0);
}
} // namespace vela::test
