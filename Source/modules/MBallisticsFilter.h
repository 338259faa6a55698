#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

/** Envelope detector with exponential attack and release ballistics.

    Peak mode follows |x|, RMS mode follows x² and reports its square root. The
    times can be changed from any thread; the envelopes belong to the audio thread.
*/
template <typename SampleType>
class MBallisticsFilter
{
public:
    enum class LevelType { peak = 0, rms = 1 };

    /** Shortest time in ms that still smooths; anything below (negative too) is instant. */
    static constexpr double minimumTimeMs = 0.001;

    MBallisticsFilter();

    /** -2π·1000/fs: the constant the time in ms divides. */
    static double expFactorFor (double sampleRate) noexcept;

    /** exp (expFactor / timeMs), or 0 (instant) when timeMs is below minimumTimeMs. */
    static SampleType coefficientFor (double expFactor, double timeMs) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears every channel's envelope and the releasing flag. */
    void reset() noexcept;

    void setAttackTime (double attackTimeMs) noexcept;
    void setReleaseTime (double releaseTimeMs) noexcept;
    void setLevelType (LevelType newType) noexcept;

    double getAttackTime() const noexcept { return attackTime.load (std::memory_order_relaxed); }
    double getReleaseTime() const noexcept { return releaseTime.load (std::memory_order_relaxed); }
    SampleType getAttackCoefficient() const noexcept { return cteAT.load (std::memory_order_relaxed); }
    SampleType getReleaseCoefficient() const noexcept { return cteRL.load (std::memory_order_relaxed); }
    LevelType getLevelType() const noexcept { return levelType.load (std::memory_order_relaxed); }

    /** Advances one channel's envelope by one sample and returns the detected level
        (linear; the square root of the mean square in RMS mode). The channel must be
        below the prepared channel count. */
    SampleType processSample (int channel, SampleType x) noexcept;

    /** processSample over a run of one channel's samples, writing the levels to `levels`
        (which may be `input`); the settings are read once for the run. */
    void processLevels (int channel, const SampleType* input, SampleType* levels, int numSamples) noexcept;

    /** processLevels over the same run of channels 0 and 1 together, in the lanes of one
        vector where the compiler has them: the same levels as two processLevels calls, channel
        0 first. Each output may be its own input. */
    void processLevelsPair (const SampleType* input0, const SampleType* input1, SampleType* levels0, SampleType* levels1, int numSamples) noexcept;

    /** True when the last sample processed used the release coefficient. */
    bool isReleasing() const noexcept { return releasing != 0; }

    /** Number of channels prepared for. */
    int getNumChannels() const noexcept { return (int) envelope.size(); }

    /** A channel's envelope state (x or x², depending on the level type). */
    SampleType getEnvelope (int channel) const noexcept { return envelope[(size_t) channel]; }

    /** Clears any envelope that went NaN or infinite, so one bad block cannot silence the channel for good. */
    void recoverFromNonFinite() noexcept;

private:
    void updateCoefficients() noexcept;

    std::vector<SampleType> envelope;
    // Read by the setters, which run on whichever thread changes a parameter, while the audio
    // thread may re-prepare ("OD Type").
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<double> attackTime { 1.0 }, releaseTime { 100.0 };
    std::atomic<SampleType> cteAT { 0 }, cteRL { 0 };
    std::atomic<LevelType> levelType { LevelType::peak };
    int releasing = 0;
};
