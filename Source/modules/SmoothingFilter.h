#pragma once

#include <juce_dsp/juce_dsp.h>

/** One-pole smoother y = x·newWeight + y·oldWeight. The default weights (1, 0)
    pass the input straight through. */
template <typename SampleType>
class SmoothingFilter
{
public:
    /** Sets the two weights; they are taken as given (a sum other than 1 scales the output). */
    void setWeights (SampleType newWeight, SampleType oldWeight) noexcept
    {
        weightNew = newWeight;
        weightOld = oldWeight;
    }

    void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }
    void reset() noexcept { state = SampleType (0); }

    SampleType process (SampleType x) noexcept
    {
        state = x * weightNew + state * weightOld;
        return state;
    }

    SampleType getNewWeight() const noexcept { return weightNew; }
    SampleType getOldWeight() const noexcept { return weightOld; }

private:
    SampleType weightNew = 1, weightOld = 0, state = 0;
};
