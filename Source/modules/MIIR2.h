#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** A two-channel biquad (low-pass, high-pass or peak) with its own frequency, Q and gain per
    channel, each moved by a short linear ramp.

    The owner sets a parameter (which starts a ramp while smoothing is on) and calls
    updateCoefficients(); process() then advances every ramp by a fixed number of samples'
    worth per call, whatever the block length, and redesigns before filtering.
*/
class MIIR2
{
public:
    enum FilterType
    {
        lowPass = 0,
        highPass = 1,
        peak = 2
    };

    /** Linear ramp of one parameter, as juce::SmoothedValue moves it, advanced in steps of several samples. */
    struct Smoother
    {
        float current = 0.0f, target = 0.0f;
        juce::int32 countdown = 0;
        float step = 0.0f;
        juce::int32 rampSteps = 44;

        /** Starts a ramp of rampSteps samples towards newTarget (or jumps when rampSteps is 0). */
        void setTarget (float newTarget) noexcept;

        /** Jumps to the value; no ramp pending. */
        void setCurrentAndTarget (float value) noexcept;

        /** Moves the ramp on by numSamples samples, landing on the target when fewer remain. */
        void advance (int numSamples) noexcept;
    };

    /** Starts as a peak filter (see setType). */
    MIIR2();

    /** Stores the sample rate and block size, sets every ramp's length from the sample rate and
        settles it on the active value, resets both filters and redesigns. */
    void prepare (juce::dsp::ProcessSpec spec);

    /** Zeroes both filter states. */
    void reset() noexcept;

    /** Takes the active values from the ramps (while smoothing is on), limits the frequencies and
        redesigns both channels. A type other than 0..2 leaves the coefficients unchanged. */
    void updateCoefficients() noexcept;

    /** Advances the ramps, redesigns, and filters channel 0 with filter 0 and channel 1 with
        filter 1. Other channels are left alone; nothing is filtered while bypassed. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** Sets one channel's frequency in Hz, Q, or linear gain (peak type only). With smoothing on
        this starts a ramp; with it off the value becomes active at once. Channels other than 0 and 1 are ignored. */
    void setFrequency (int channel, float frequencyHz) noexcept;
    void setQ (int channel, float q) noexcept;
    void setGain (int channel, float gainFactor) noexcept;

    /** 0 = low-pass, 1 = high-pass, 2 = peak. Takes effect at the next updateCoefficients(). */
    void setType (int newType) noexcept { type = newType; }
    int getType() const noexcept { return type; }

    void setBypassed (bool shouldBeBypassed) noexcept { bypassed = shouldBeBypassed; }
    bool isBypassed() const noexcept { return bypassed; }

    void setSmoothing (bool shouldSmooth) noexcept { smoothingOn = shouldSmooth; }

    /** The per-call advance is multiplied by 2^exponent (for owners that call process more or less often). */
    void setAdvanceExponent (int exponent) noexcept { advanceExponent = exponent; }

    /** Samples' worth every ramp moves per process() call: (int) (2^exponent * fs * advance time),
        at least 1. */
    int getAdvancePerBlock() const noexcept;

    /** Ramp length in samples: floor(fs * ramp time). */
    int getRampLength() const noexcept { return smoothers[0].rampSteps; }

    /** The values the last design used. */
    float getFrequency (int channel) const noexcept { return frequency[(size_t) juce::jlimit (0, 1, channel)]; }
    float getQ (int channel) const noexcept { return quality[(size_t) juce::jlimit (0, 1, channel)]; }
    float getGain (int channel) const noexcept { return gain[(size_t) juce::jlimit (0, 1, channel)]; }

    /** Where each ramp is heading. */
    float getTargetFrequency (int channel) const noexcept { return smoothers[frequency0 + (size_t) juce::jlimit (0, 1, channel)].target; }
    float getTargetQ (int channel) const noexcept { return smoothers[q0 + (size_t) juce::jlimit (0, 1, channel)].target; }
    float getTargetGain (int channel) const noexcept { return smoothers[gain0 + (size_t) juce::jlimit (0, 1, channel)].target; }

    /** One channel's coefficient set (normalised: b0, b1, b2, a1, a2). */
    const juce::dsp::IIR::Coefficients<double>& getCoefficients (int channel) const noexcept;

    // The design's upper frequency limit as a fraction of the sample rate.
    static constexpr float maximumFrequencyRatio = 0.476f;

    // 1/tan(0) is infinite: low- and high-pass designs are made at no less than this.
    static constexpr double minimumFrequencyHz = 1.0;

    // A gain factor of 0 divides by zero in the peak design; -100 dB is silence anyway.
    static constexpr double minimumGainFactor = 1.0e-5;

    // Keeps alpha finite for a Q of 0 or below.
    static constexpr double minimumQ = 0.001;

private:
    enum SmootherIndex { frequency0 = 0, frequency1, q0, q1, gain0, gain1 };

    void setParameter (SmootherIndex first, std::array<float, 2>& active, int channel, float value) noexcept;

    bool bypassed = false;
    double sampleRate = 44100.0;
    juce::int32 blockSize = 512, numChannels = 1;
    bool smoothingOn = true;
    int type = peak;
    std::array<juce::dsp::IIR::Filter<double>, 2> filters;
    std::array<float, 2> frequency { 100.0f, 100.0f };
    std::array<float, 2> quality { 1.0f, 1.0f };
    std::array<float, 2> gain { 1.0f, 1.0f };
    std::array<Smoother, 6> smoothers;
    double advanceTime = (double) 0.0001f;  // seconds of ramp per process() call
    int advanceExponent = 0;
    double rampTime = (double) 0.001f;      // seconds

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIIR2)
};
