#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Writes a + b + c (sample by sample, no scaling) into result, over a's channels and
    samples. result must be sized beforehand (it is never resized, so this never
    allocates); it may be a itself but none of the other inputs. Inputs shorter than a
    contribute what they have. */
void sumBuffers (const juce::AudioBuffer<double>& a,
                 const juce::AudioBuffer<double>& b,
                 const juce::AudioBuffer<double>& c,
                 juce::AudioBuffer<double>& result) noexcept;

/** As above, with a fourth input d. */
void sumBuffers (const juce::AudioBuffer<double>& a,
                 const juce::AudioBuffer<double>& b,
                 const juce::AudioBuffer<double>& c,
                 const juce::AudioBuffer<double>& d,
                 juce::AudioBuffer<double>& result) noexcept;
