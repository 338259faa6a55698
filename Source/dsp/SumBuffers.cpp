/*
 * Sums three or four double buffers into a result the caller has sized, through one helper that
 * copies a into result channel by channel and then adds each other input on top; the two overloads
 * only pack their extra inputs into a list.
 */
#include "SumBuffers.h"

#include <initializer_list>

namespace
{
void sumInto (const juce::AudioBuffer<double>& a,
              std::initializer_list<const juce::AudioBuffer<double>*> others,
              juce::AudioBuffer<double>& result) noexcept
{
    jassert (result.getNumChannels() >= a.getNumChannels() && result.getNumSamples() >= a.getNumSamples());

    // Never write past result, whatever the caller sized it to.
    const int numChannels = juce::jmin (a.getNumChannels(), result.getNumChannels());
    const int numSamples = juce::jmin (a.getNumSamples(), result.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // When result is a itself the copy is skipped, so a's samples stay and the other inputs
        // add onto them.
        if (&result != &a)
            result.copyFrom (ch, 0, a, ch, 0, numSamples);

        for (const auto* other : others)
        {
            jassert (other != &result);

            // An input with fewer channels adds nothing to the missing ones, and a shorter one
            // adds only its own length: a 64-sample b into a 128-sample a leaves samples 64..127
            // as a + c.
            if (ch < other->getNumChannels())
                result.addFrom (ch, 0, *other, ch, 0, juce::jmin (numSamples, other->getNumSamples()));
        }
    }
}
} // namespace

void sumBuffers (const juce::AudioBuffer<double>& a,
                 const juce::AudioBuffer<double>& b,
                 const juce::AudioBuffer<double>& c,
                 juce::AudioBuffer<double>& result) noexcept
{
    sumInto (a, { &b, &c }, result);
}

void sumBuffers (const juce::AudioBuffer<double>& a,
                 const juce::AudioBuffer<double>& b,
                 const juce::AudioBuffer<double>& c,
                 const juce::AudioBuffer<double>& d,
                 juce::AudioBuffer<double>& result) noexcept
{
    sumInto (a, { &b, &c, &d }, result);
}
