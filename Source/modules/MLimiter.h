#pragma once

#include "MCompressor.h"

#include <juce_dsp/juce_dsp.h>

namespace LimiterDesign
{
/** Make-up of a 4:1 stage: 10^(10·(1 - 1/4)/40). */
constexpr double firstStageMakeUp = 1.539926526059492;

/** Thresholds at or above this many dB give no output gain at all. */
constexpr double outputGainCeilingDb = 100.0;

/** Output-gain ramp length: one millisecond. */
constexpr double outputGainRampSeconds = 0.001;

/** firstStageMakeUp·10^(-thresholddB/20), or 0 when the threshold is outputGainCeilingDb or more. */
double outputGainTargetFor (double thresholddB) noexcept;

/** floor (0.001·sampleRate) samples. */
int outputGainRampLengthFor (double sampleRate) noexcept;

/** Both limiters' stages: a gentle 4:1 stage (2 ms / 200 ms), then a near brick wall of the
    given ratio with a 1 µs attack and the given release. */
template <typename Stage>
void configureStages (Stage& first, Stage& second, double firstThresholddB, double thresholddB,
                      double secondRatio, double releaseMs) noexcept
{
    first.setThresholdDecibels (firstThresholddB);
    first.setRatio (4.0);
    first.setAttackMs (2.0);
    first.setReleaseMs (200.0);

    second.setThresholdDecibels (thresholddB);
    second.setRatio (secondRatio);
    second.setAttackMs (0.001);
    second.setReleaseMs (releaseMs);
}
} // namespace LimiterDesign

/** Two compressor stages in series (a gentle 4:1 stage, then a near brick wall),
    an optional ramped make-up gain and an optional hard clip.

    Each setter reconfigures the stages at once; a new output-gain target is ramped to
    from the next block on. Until set: threshold and first-stage threshold 0 dB,
    release 10 ms, stages only.
*/
template <typename SampleType>
class MLimiter
{
public:
    enum Mode : int
    {
        stagesOnly = 0,
        withOutputGain = 1,
        withClip = 2,
        withOutputGainAndClip = 3
    };

    /** Clip level of modes 2 and 3: the stages' make-up lets peaks rise well above 1. */
    static constexpr SampleType clipLevel = SampleType (5.5);

    MLimiter();

    /** Stores the rate, prepares both stages, clears the envelopes and sets the output
        gain to its target with a 1 ms ramp for later changes. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears both stages' envelopes and jumps the output gain to its target. */
    void reset() noexcept;

    /** The second stage's threshold, which also sets the output-gain target. */
    void setThresholdDecibels (double thresholddB) noexcept;
    void setReleaseMs (double releaseTimeMs) noexcept;
    void setFirstStageThresholdDecibels (double thresholddB) noexcept;
    /** Values other than the four act as stagesOnly. */
    void setMode (Mode newMode) noexcept { mode = newMode; }

    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    double getOutputGainTarget() const noexcept { return outputGainTarget; }
    int getOutputGainRampLength() const noexcept { return rampLength; }
    Mode getMode() const noexcept { return mode; }

    MCompressor<SampleType>& getFirstStage() noexcept { return firstStage; }
    MCompressor<SampleType>& getSecondStage() noexcept { return secondStage; }

private:
    // Pushes the settings into the stages and recomputes the output-gain target.
    void configure() noexcept;

    MCompressor<SampleType> firstStage, secondStage;
    double thresholdDb = 0.0, releaseMs = 10.0, firstStageThresholdDb = 0.0;
    double outputGainTarget = 0.0;
    Mode mode = stagesOnly;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> outputGain;
    double sampleRate = 44100.0;
    int rampLength = 0;
};
