#pragma once

#include "MLimiter.h"

/** The dynamics module's clipper: a fixed 4:1 stage at -1 dB, then a 1000:1 stage
    at the set threshold. It applies neither make-up gain nor a clip; the output-gain
    target is kept for owners that want it.
*/
template <typename SampleType>
class MLimiterFromDynamics
{
public:
    static constexpr double firstStageThresholdDb = -1.0;

    MLimiterFromDynamics();

    /** Stores the rate, prepares both stages, clears the envelopes and sets the output
        gain to its target with a 1 ms ramp. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** Each setter reconfigures the stages at once. */
    void setThresholdDecibels (double thresholddB) noexcept;
    void setReleaseMs (double releaseTimeMs) noexcept;

    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    double getOutputGainTarget() const noexcept { return outputGainTarget; }
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>& getOutputGain() noexcept { return outputGain; }

    MCompressor<SampleType>& getFirstStage() noexcept { return firstStage; }
    MCompressor<SampleType>& getSecondStage() noexcept { return secondStage; }

private:
    // Pushes the settings into the stages and recomputes the output-gain target.
    void configure() noexcept;

    MCompressor<SampleType> firstStage, secondStage;
    double thresholdDb = 0.0, releaseMs = 1.0;
    double outputGainTarget = 0.0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> outputGain;
    int rampLength = 0;
};
