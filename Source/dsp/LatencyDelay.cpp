#include "LatencyDelay.h"

void LatencyDelay::prepare (int numChannels, int maxDelaySamples, int maxBlockSize)
{
    maxDelay = juce::jmax (0, maxDelaySamples);
    // Room for the delay plus one block: nothing still to be read is overwritten.
    ring.setSize (juce::jmax (1, numChannels), maxDelay + juce::jmax (1, maxBlockSize));
    delay = juce::jmin (delay, maxDelay);
    reset();
}

void LatencyDelay::reset() noexcept
{
    ring.clear();
    writePos = 0;
}

void LatencyDelay::process (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    const int length = ring.getNumSamples();
    numSamples = juce::jmin (numSamples, length - maxDelay);
    const int channels = juce::jmin (numChannels, buffer.getNumChannels(), ring.getNumChannels());
    int readPos = writePos - delay;

    if (readPos < 0)
        readPos += length;

    for (int ch = 0; ch < channels; ++ch)
    {
        double* io = buffer.getWritePointer (ch);
        double* history = ring.getWritePointer (ch);

        // Write first: a delay shorter than the block reads part of it back.
        for (int i = 0, w = writePos; i < numSamples; ++i, w = (w + 1 == length ? 0 : w + 1))
            history[w] = io[i];

        if (delay == 0)
            continue;

        for (int i = 0, r = readPos; i < numSamples; ++i, r = (r + 1 == length ? 0 : r + 1))
            io[i] = history[r];
    }

    writePos = (writePos + numSamples) % length;
}
