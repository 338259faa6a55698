#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** An integer delay that keeps the untreated signal in line with the treated one's latency.

    It is fed every block whatever its delay (0 included), so its history is always the
    signal's own recent past: a new delay reads from a new place in that history and never
    plays audio from before a pause. Audio thread only, but for prepare.
*/
class LatencyDelay
{
public:
    /** Room for delays up to maxDelaySamples and blocks up to maxBlockSize; cleared. */
    void prepare (int numChannels, int maxDelaySamples, int maxBlockSize);

    /** Clears the history. */
    void reset() noexcept;

    /** The delay in samples, limited to what was prepared. */
    void setDelay (int delaySamples) noexcept { delay = juce::jlimit (0, maxDelay, delaySamples); }
    int getDelay() const noexcept { return delay; }

    /** Writes the block into the history and replaces it with the delayed signal (channels
        beyond the prepared ones pass unchanged). At most the prepared block size. */
    void process (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept;

private:
    juce::AudioBuffer<double> ring;
    int delay = 0, maxDelay = 0, writePos = 0;
};
