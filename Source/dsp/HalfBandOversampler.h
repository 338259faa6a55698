#pragma once

#include "dsp/HalfBandStage.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/** A 1x, 2x, 4x or 8x oversampler with exactly the filters, results and latency of
    juce::dsp::Oversampling<double> built with filterHalfBandFIREquiripple, maximum quality and
    no integer-latency compensation; only faster (polyphase, symmetric, channels in SIMD lanes).

    The calls mirror JUCE's: initProcessing, then processSamplesUp, work on the returned block,
    processSamplesDown. Nothing is allocated after initProcessing.
*/
class HalfBandOversampler
{
public:
    /** Designs the 2x stages for a factor of 2^factorOrder (0..3); allocates. */
    HalfBandOversampler (size_t numChannels, size_t factorOrder);

    /** Sizes every buffer for blocks of up to maxBlockSize samples at the base rate, and resets. */
    void initProcessing (size_t maxBlockSize);

    /** Clears every filter history. */
    void reset() noexcept;

    /** Clears only the filters' histories (what a reset changes for later blocks), at a cost
        that does not grow with the prepared block size: for the audio thread. */
    void clearHistory() noexcept;

    /** Delay of the round trip in base-rate samples, fractional part included (JUCE's sum over
        the stages of each stage's delay divided by the factor reached after it). */
    double getLatencyInSamples() const noexcept;

    /** 2^factorOrder. */
    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }

    /** Upsamples the block (at most the prepared channels and block size) and returns the raised-rate
        samples, one channel per input channel, valid until the next processSamplesUp. */
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept;

    /** Decimates the raised-rate block last returned by processSamplesUp into output, whose sample
        count sets how many base-rate samples come back. */
    void processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept;

private:
    using Frame = HalfBandStage::Frame;

    size_t numGroups() const noexcept { return (numChannels + HalfBandStage::lanes - 1) / HalfBandStage::lanes; }

    size_t numChannels;
    size_t maxBlock = 0;
    std::vector<std::unique_ptr<HalfBandStage>> stages;

    juce::AudioBuffer<double> raised; // what the caller's colour stage works on
    std::vector<Frame> baseFrames;    // base-rate frames on the way out
    std::vector<Frame> raisedFrames;  // raised-rate frames on the way up
};
