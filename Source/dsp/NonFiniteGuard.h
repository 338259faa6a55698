#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vela
{
/** The edges of a block, where host samples enter and leave.

    One NaN or Inf from the host would poison every filter state it reaches, and the
    effect would then output NaN or silence for good. So non-finite input samples
    become silence on the way in, and on the way out every sample is checked again:
    a block that is nevertheless not representable is replaced by silence (the
    caller also clears its DSP state), and values too small for a normal float
    become exact zeros, so the host never receives a subnormal.
*/
namespace guard
{
    /** Copies float samples into double; every NaN or Inf becomes 0.
        @returns the number of samples replaced */
    int convertInput (const float* source, double* destination, int numSamples) noexcept;

    /** True when each of the first numChannels channels holds only samples that are
        finite as a float (NaN, Inf and magnitudes above the float range fail). */
    bool isOutputFinite (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept;

    /** Copies double samples into float; magnitudes below the smallest normal float become 0.
        The source must have passed isOutputFinite. */
    void convertOutput (const double* source, float* destination, int numSamples) noexcept;
} // namespace guard
} // namespace vela
