#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

/** Envelope detector with exponential attack and release ballistics.

    Peak mode follows |x|, RMS mode follows x² and reports its square root. Like the rest
    of the engine, it is set and run on the audio thread.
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

    /** The times set the coefficients at once, for the prepared rate. */
    void setAttackMs (double attackTimeMs) noexcept;
    void setReleaseMs (double releaseTimeMs) noexcept;
    void setLevelType (LevelType newType) noexcept { levelType = newType; }

    double getAttackMs() const noexcept { return attackMs; }
    double getReleaseMs() const noexcept { return releaseMs; }
    SampleType getAttackCoefficient() const noexcept { return cteAT; }
    SampleType getReleaseCoefficient() const noexcept { return cteRL; }
    LevelType getLevelType() const noexcept { return levelType; }

    /** Advances one channel's envelope by one sample and returns the detected level
        (linear; the square root of the mean square in RMS mode). The channel must be
        below the prepared channel count. */
    SampleType processSample (int channel, SampleType x) noexcept
    {
        // Inline: the dynamics module calls it once per sample.
        const bool rms = levelType == LevelType::rms;
        const SampleType d = rms ? x * x : std::abs (x);
        auto& env = envelope[(size_t) channel];

        const bool useRelease = d <= env;
        const SampleType c = useRelease ? cteRL : cteAT;
        env = (env - d) * c + d;
        releasing = useRelease ? 1 : 0;

        return rms ? std::sqrt (env) : env;
    }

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
    double sampleRate = 44100.0;
    double attackMs = 1.0, releaseMs = 100.0;
    SampleType cteAT = 0, cteRL = 0;
    LevelType levelType = LevelType::peak;
    int releasing = 0;
};
