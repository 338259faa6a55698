#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Integer block delay for latency compensation, with a bypass.

    Memory for the largest delay is reserved in prepare; setDelaySamples and setBypassed take
    effect at the start of the next block. Every setDelaySamples,
    even with the delay it already has, starts the line cleared at the next block it
    processes: audio from before a latency change must never be replayed after it. Blocks of any length work: longer ones than prepared run
    in pieces. Channels beyond the prepared count pass undelayed.
*/
class MDelayLine
{
public:
    /** Reserves room for maxDelaySamples plus one block per channel and clears the line. */
    void prepare (const juce::dsp::ProcessSpec& spec, int maxDelaySamples);

    /** Clears the line and restarts the write position. Audio thread or while not processing. */
    void reset() noexcept;

    /** The delay in samples, clamped to [0, the prepared maximum]; the line is cleared before
        its next block. */
    void setDelaySamples (int newDelaySamples) noexcept;
    int getDelaySamples() const noexcept { return requestedDelay; }

    void setBypassed (bool shouldBeBypassed) noexcept { bypassed = shouldBeBypassed; }
    bool isBypassed() const noexcept { return bypassed; }

    int getMaximumDelay() const noexcept { return maxDelay; }

    /** Delays the buffer in place; a bypassed line (or a delay of 0) leaves it unchanged. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

private:
    void processChunk (juce::AudioBuffer<double>& buffer, int start, int numSamples) noexcept;

    juce::AudioBuffer<double> line;
    int requestedDelay = 0;
    bool bypassed = false;
    bool clearRequested = false;
    int activeDelay = 0, maxDelay = 0, maxBlock = 0, writePos = 0;
};
