#pragma once

#include "MCompressor.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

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
    first.setThreshold (firstThresholddB);
    first.setRatio (4.0);
    first.setAttack (2.0);
    first.setRelease (200.0);

    second.setThreshold (thresholddB);
    second.setRatio (secondRatio);
    second.setAttack (0.001);
    second.setRelease (releaseMs);
}
} // namespace LimiterDesign

/** Two compressor stages in series (a gentle 4:1 stage, then a near brick wall),
    an optional ramped make-up gain and an optional hard clip.

    Setters and update() may run on a parameter thread; the new output-gain target
    is picked up at the start of the next block and ramped to. Until set: threshold
    and first-stage threshold 0 dB, release 10 ms, mode 0.
*/
template <typename SampleType>
class MLimiter
{
public:
    enum Mode
    {
        stagesOnly = 0,
        withOutputGain = 1,
        withClip = 2,
        withOutputGainAndClip = 3
    };

    /** Clip level of modes 2 and 3: the stages' make-up lets peaks rise well above 1. */
    static constexpr SampleType clipLevel = SampleType (5.5);

    MLimiter();

    /** Stores the rate, prepares both stages, runs update(), clears the envelopes and
        sets the output gain to its target with a 1 ms ramp for later changes. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears both stages' envelopes and jumps the output gain to its target. */
    void reset() noexcept;

    void setThreshold (double thresholddB) noexcept { thresholdDb.store (thresholddB, std::memory_order_relaxed); }
    void setRelease (double releaseTimeMs) noexcept { releaseMs.store (releaseTimeMs, std::memory_order_relaxed); }
    void setFirstStageThreshold (double thresholddB) noexcept { firstStageThresholdDb.store (thresholddB, std::memory_order_relaxed); }

    /** 0: stages only; 1: output gain; 2: clip; 3: output gain and clip. Other values act as 0. */
    void setMode (int newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }

    /** Pushes the stored settings into the stages and recomputes the output-gain target. */
    void update() noexcept;

    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    double getOutputGainTarget() const noexcept { return outputGainTarget.load (std::memory_order_relaxed); }
    int getOutputGainRampLength() const noexcept { return rampLength; }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    MCompressor<SampleType>& getFirstStage() noexcept { return firstStage; }
    MCompressor<SampleType>& getSecondStage() noexcept { return secondStage; }

private:
    MCompressor<SampleType> firstStage, secondStage;
    std::atomic<double> thresholdDb { 0.0 }, releaseMs { 10.0 }, firstStageThresholdDb { 0.0 };
    std::atomic<double> outputGainTarget { 0.0 };
    std::atomic<int> mode { stagesOnly };
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> outputGain;
    double sampleRate = 44100.0;
    int rampLength = 0;
};
