#include "MDelayLine.h"

void MDelayLine::prepare (const juce::dsp::ProcessSpec& spec, int maxDelaySamples)
{
    maxDelay = juce::jmax (0, maxDelaySamples);
    maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);
    // Room for the delay plus one piece: nothing still to be read is overwritten.
    line.setSize ((int) spec.numChannels, maxDelay + maxBlock);
    setDelaySamples (getDelaySamples());
    reset();
}

void MDelayLine::reset() noexcept
{
    clearRequested = false;
    line.clear();
    writePos = 0;
    activeDelay = getDelaySamples();
}

void MDelayLine::setDelaySamples (int newDelaySamples) noexcept
{
    requestedDelay = juce::jlimit (0, maxDelay, newDelaySamples);
    clearRequested = true;
}

void MDelayLine::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (isBypassed())
        return;

    // A bypassed line keeps its request: it clears when it runs again.
    if (clearRequested || getDelaySamples() != activeDelay)
        reset();

    if (activeDelay == 0 || line.getNumChannels() == 0)
        return;

    const int numSamples = buffer.getNumSamples();

    for (int start = 0; start < numSamples; start += maxBlock)
        processChunk (buffer, start, juce::jmin (maxBlock, numSamples - start));
}

void MDelayLine::processChunk (juce::AudioBuffer<double>& buffer, int start, int numSamples) noexcept
{
    const int length = line.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), line.getNumChannels());
    int readPos = writePos - activeDelay;

    if (readPos < 0)
        readPos += length;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        double* io = buffer.getWritePointer (ch, start);
        double* ring = line.getWritePointer (ch);

        // Write the chunk first; a delay shorter than the chunk then reads some of it back.
        int w = writePos;
        for (int i = 0; i < numSamples; ++i)
        {
            ring[w] = io[i];
            w = w + 1 == length ? 0 : w + 1;
        }

        int r = readPos;
        for (int i = 0; i < numSamples; ++i)
        {
            io[i] = ring[r];
            r = r + 1 == length ? 0 : r + 1;
        }
    }

    writePos = (writePos + numSamples) % length;
}
