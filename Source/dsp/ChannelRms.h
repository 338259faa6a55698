#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vela
{
/** The sum over channels, in channel order, of each channel's getRMSLevel over the whole
    buffer: the same value to the bit, with a stereo pair's two sums of squares run in the
    lanes of one vector. A buffer marked silent gives 0. */
double summedChannelRms (const juce::AudioBuffer<double>& buffer) noexcept;
} // namespace vela
