#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** Integer block delay for latency compensation, with a bypass.

    Memory for the largest delay is reserved in prepare; setDelay and setBypassed may be
    called from any thread and take effect at the start of the next block. Every setDelay,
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
    void setDelay (int newDelaySamples) noexcept;
    int getDelay() const noexcept { return pendingDelay.load (std::memory_order_relaxed); }

    void setBypassed (bool shouldBeBypassed) noexcept { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }
    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    int getMaximumDelay() const noexcept { return maxDelay; }

    /** Delays the buffer in place; a bypassed line (or a delay of 0) leaves it unchanged. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

private:
    void processChunk (juce::AudioBuffer<double>& buffer, int start, int numSamples) noexcept;

    juce::AudioBuffer<double> line;
    std::atomic<int> pendingDelay { 0 };
    std::atomic<bool> bypassed { false };
    std::atomic<bool> clearPending { false };
    int activeDelay = 0, maxDelay = 0, maxBlock = 0, writePos = 0;
};
