#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vela
{
/** Runs `process` over the buffer in pieces of at most maxPiece samples, so a block longer
    than the one prepared for never outgrows buffers sized in prepare. The pieces refer to
    the buffer's own memory (no copy, no allocation below 32 channels). */
template <typename Sample, typename Process>
void processInPieces (juce::AudioBuffer<Sample>& buffer, int numChannels, int maxPiece, Process&& process)
{
    const int numSamples = buffer.getNumSamples();

    for (int start = 0; start < numSamples; start += maxPiece)
    {
        juce::AudioBuffer<Sample> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                         juce::jmin (maxPiece, numSamples - start));
        process (piece);
    }
}
} // namespace vela
