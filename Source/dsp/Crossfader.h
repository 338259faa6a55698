#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One-block linear crossfade. Holds no state. */
class Crossfader
{
public:
    /** Fades `to` in and `from` out over the block: to[k] = to[k] * k/N + from[k] * (1 - k/N).
        Both buffers must have the same size. */
    void process (const juce::AudioBuffer<double>& from, juce::AudioBuffer<double>& to) const noexcept;
};
