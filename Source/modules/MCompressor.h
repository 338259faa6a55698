#pragma once

#include "CrestFactor.h"
#include "MBallisticsFilter.h"
#include "SmoothingFilter.h"

#include <juce_dsp/juce_dsp.h>

/** Feed-forward peak or RMS compressor with exponential attack and release.

    Threshold, ratio and times take effect at once and leave the envelopes alone.
    It also carries the crest-factor state and time smoothers that automatic
    attack and release are built from.
*/
template <typename SampleType>
class MCompressor
{
public:
    using LevelType = typename MBallisticsFilter<SampleType>::LevelType;

    /** Thresholds at or below this many dB mean a linear threshold of 0. */
    static constexpr double thresholdFloorDb = -200.0;

    MCompressor();

    /** 10^(dB/20), or 0 at or below thresholdFloorDb. */
    static SampleType thresholdGainFor (double thresholddB) noexcept;

    /** Static gain curve: 1 below the threshold, else (level/threshold)^(1/ratio - 1).
        A level of 0 is never reduced (it would be 0·∞ against a zero threshold). */
    static SampleType computeGain (SampleType level, SampleType threshold, SampleType thresholdInverse, SampleType ratioInverse) noexcept;

    /** computeGain for a run of levels; false, with `gains` left as it was, when every gain is 1. */
    static bool gainsFor (const SampleType* levels, SampleType* gains, int n, SampleType threshold, SampleType thresholdInverse,
                          SampleType ratioInverse) noexcept;

    /** Stores the rate, sizes the envelopes to the channel count and clears all state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears envelopes, crest state and smoothers. */
    void reset() noexcept;

    void setThresholdDecibels (double newThresholddB) noexcept;

    /** Ratios below 1 would raise the level above the threshold; they are taken as 1. */
    void setRatio (double newRatio) noexcept;
    void setAttackMs (double attackTimeMs) noexcept { ballistics.setAttackMs (attackTimeMs); }
    void setReleaseMs (double releaseTimeMs) noexcept { ballistics.setReleaseMs (releaseTimeMs); }
    void setLevelType (LevelType newType) noexcept { ballistics.setLevelType (newType); }

    void setAutoAttack (bool shouldBeOn) noexcept { autoAttack = shouldBeOn; }
    void setAutoRelease (bool shouldBeOn) noexcept { autoRelease = shouldBeOn; }
    bool isAutoAttack() const noexcept { return autoAttack; }
    bool isAutoRelease() const noexcept { return autoRelease; }

    /** Processes every channel in place; a bypassed context copies input to output. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** Runs one sample of one channel through detector and gain computer; returns x·gain. */
    SampleType processSample (int channel, SampleType x) noexcept;

    /** The gain applied to the last sample processed. */
    float getGainReduction() const noexcept { return gainReduction; }

    /** True when the detector used its release coefficient on the last sample processed. */
    bool isReleasing() const noexcept { return ballistics.isReleasing(); }

    double getThresholdDecibels() const noexcept { return thresholddB; }
    double getRatio() const noexcept { return ratio; }
    SampleType getThreshold() const noexcept { return threshold; }
    SampleType getThresholdInverse() const noexcept { return thresholdInverse; }
    SampleType getRatioInverse() const noexcept { return ratioInverse; }

    MBallisticsFilter<SampleType>& getBallistics() noexcept { return ballistics; }
    const MBallisticsFilter<SampleType>& getBallistics() const noexcept { return ballistics; }
    CrestFactor<SampleType>& getCrestFactor() noexcept { return crestFactor; }
    SmoothingFilter<SampleType>& getAttackSmoothing() noexcept { return attackSmoothing; }
    SmoothingFilter<SampleType>& getReleaseSmoothing() noexcept { return releaseSmoothing; }

private:
    MBallisticsFilter<SampleType> ballistics;
    CrestFactor<SampleType> crestFactor;
    SmoothingFilter<SampleType> attackSmoothing, releaseSmoothing;

    double thresholddB = 0.0, ratio = 1.0;
    SampleType threshold = 1, thresholdInverse = 1, ratioInverse = 1;
    bool autoAttack = false, autoRelease = false;
    float gainReduction = 0.0f;
};
