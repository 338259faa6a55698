#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vela::test
{
/** The largest sample-to-sample step of the first two channels between start and end: what a
    click, a replay of old audio or a jump in time shows as. */
inline float largestStep (const juce::AudioBuffer<float>& b, int start, int end)
{
    float step = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = std::max (1, start); i < end; ++i)
            step = std::max (step, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));

    return step;
}

/** The peak of the first two channels between start and end. */
inline float peakOf (const juce::AudioBuffer<float>& b, int start, int end)
{
    return std::max (b.getMagnitude (0, start, end - start), b.getMagnitude (1, start, end - start));
}
} // namespace vela::test
