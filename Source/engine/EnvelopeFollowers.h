#pragma once

#include "modules/MCompressor.h"

#include <juce_dsp/juce_dsp.h>

/** The two envelope followers' detection: each copies its source (the dry input or the
    sidechain), applies its level trim and, in "Mu" mode, a fast pre-compressor, then a peak
    detector turns one control period (however many blocks it took) into one envelope in dB
    above the detector's threshold. */
class EnvelopeFollowers
{
public:
    /** Sizes the detector buffers for blocks of up to maximumBlockSize samples. */
    void allocate (int numChannels, int maximumBlockSize);

    /** Prepares the pre-compressors and detectors; call setTimes afterwards. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the pre-compressors' and detectors' states. */
    void reset() noexcept;

    /** Attack knobs count down from 2 s (follower 0) and 3 s (follower 1); releases in ms. */
    void setTimes (float attackOne, float releaseOne, float attackTwo, float releaseTwo) noexcept;

    /** Detects one piece of the current control period: numChannels channels of source (its
        last channel repeats when it has fewer), each follower's level trim in dB, and the "Mu"
        switch. */
    void process (const juce::AudioBuffer<double>& source, int numChannels, int numSamples,
                  const float (&levelsDb)[2], bool mu) noexcept;

    /** Ends the control period: the envelopes become its average, and the next period starts. */
    void finishPeriod() noexcept;

    /** The last period's envelope of follower 0 or 1 in dB above the threshold (0 when silent). */
    float getEnvelope (int follower) const noexcept { return envelopes[follower == 0 ? 0 : 1]; }

    /** Whether a follower's detector was rising at the end of the last piece. */
    bool isAttacking (int follower) const noexcept { return ! detectors[follower == 0 ? 0 : 1].isReleasing(); }

private:
    /** The period's sum of gains in dB and how many channel samples it covers. */
    struct Sum
    {
        double decibels = 0.0;
        double weight = 0.0;
    };

    /** Runs a detector over a piece (the buffer becomes its levels) and adds the piece's
        envelope to the period's sum. */
    static void processDspCompressor (juce::AudioBuffer<double>& input, MCompressor<double>& detector, Sum& sum) noexcept;

    MCompressor<double> muCompressors[2], detectors[2];
    juce::AudioBuffer<double> buffers[2];
    Sum sums[2];
    float envelopes[2] {};
};
