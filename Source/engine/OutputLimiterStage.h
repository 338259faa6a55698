#pragma once

#include "modules/MLimiter.h"

#include <juce_dsp/juce_dsp.h>

/** The last stage of the signal path: a limiter at 0 dB (10 ms release) and the meter of the
    gain reduction it applies, which jumps up at once and falls back over half a second. */
class OutputLimiterStage
{
public:
    OutputLimiterStage();

    /** Prepares the limiter and restarts the meter at 0 dB. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the limiter's state and the meter. */
    void reset() noexcept;

    /** Limits the block in place; returns the meter's reading in dB of reduction. */
    float process (juce::AudioBuffer<double>& wet) noexcept;

    /** Samples the meter takes to fall back to a lower reading. */
    int getMeterRampLength() const noexcept { return meterRampLength; }

private:
    MLimiter<double> limiter;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> meter;
    int meterRampLength = 0;
};
