/*
 * Implements an envelope detector. Each sample's detection value (|x| or x²) pulls the envelope
 * toward itself as a one-pole filter. The attack coefficient is used when the value rises above
 * the envelope, the release coefficient otherwise. Times in ms become coefficients
 * exp(-2π·1000/(fs·ms)). prepare() sizes the per-channel envelopes and recomputes the coefficients
 * for the new rate. processLevels runs one channel over a run of samples; processLevelsPair runs
 * channels 0 and 1 in vector lanes when VELA_LANE_PAIRS is set, and otherwise as two scalar runs.
 */
#include "MBallisticsFilter.h"

#include "dsp/LanePair.h"

#include "dsp/SimdClones.h"

#include <cmath>

#if VELA_LANE_PAIRS
namespace
{
/** processLevels of two channels in the lanes of one vector; returns whether the second
    channel's last sample used the release coefficient. Built for AVX2 too, where the
    three-operand forms save register copies: the same arithmetic. */
template <typename SampleType, bool rms>
VELA_SIMD_CLONES bool pairLevels (const SampleType* input0, const SampleType* input1, SampleType* levels0, SampleType* levels1,
                                  int numSamples, SampleType attack, SampleType release, SampleType (&envelope)[2]) noexcept
{
    using Pair = typename vela::LanePair<SampleType>::type;
    using Mask = typename vela::LanePair<SampleType>::mask;

    // The same coefficient goes into both lanes; the channels differ only in their envelopes.
    const Pair attackPair = { attack, attack }, releasePair = { release, release };
    // std::abs clears the sign bit; so does this, lane by lane.
    const Mask magnitudeBits = ~(Mask) (Pair { SampleType (-0.0), SampleType (-0.0) });
    Pair env = { envelope[0], envelope[1] };
    // Holds the last sample's choice once the loop has run.
    Mask useRelease = {};

    for (int i = 0; i < numSamples; ++i)
    {
        const Pair x = { input0[i], input1[i] };
        // In peak mode, masking off the sign bit gives |x| without a branch: -0.5 becomes 0.5.
        const Pair d = rms ? x * x : (Pair) ((Mask) x & magnitudeBits);
        // The vector comparison sets a lane to all ones where true and to zero where false.
        useRelease = d <= env;
        // env' = d + (env − d)·c: a coefficient near 1 holds the envelope, and 0 jumps straight to
        // d. With env 0, d 1 and c 0.9, env' is 0.1.
        env = (env - d) * (useRelease ? releasePair : attackPair) + d;
        levels0[i] = rms ? std::sqrt (env[0]) : env[0];
        levels1[i] = rms ? std::sqrt (env[1]) : env[1];
    }

    envelope[0] = env[0];
    envelope[1] = env[1];
    // Only channel 1's flag is returned, since in the scalar order channel 1 runs last.
    return useRelease[1] != 0;
}
} // namespace
#endif

template <typename SampleType>
MBallisticsFilter<SampleType>::MBallisticsFilter()
{
    // Gives coefficients for 1 ms and 100 ms at 44100 Hz even before prepare().
    updateCoefficients();
}

template <typename SampleType>
double MBallisticsFilter<SampleType>::expFactorFor (double rate) noexcept
{
    // At 48000 Hz this is about −0.1309; divided by 10 ms, exp(−0.01309) ≈ 0.987.
    return -2.0 * juce::MathConstants<double>::pi * 1000.0 / rate;
}

template <typename SampleType>
SampleType MBallisticsFilter<SampleType>::coefficientFor (double expFactor, double timeMs) noexcept
{
    // The negated comparison also sends a NaN time to "instant".
    if (! (timeMs >= minimumTimeMs))
        return SampleType (0);

    // Longer times give coefficients nearer 1, so the envelope moves more slowly.
    return static_cast<SampleType> (std::exp (expFactor / timeMs));
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    jassert (spec.sampleRate > 0.0);
    sampleRate = spec.sampleRate;
    envelope.assign (spec.numChannels, SampleType (0));
    // The coefficients depend on the rate, so they are recomputed from the stored ms times.
    updateCoefficients();
    reset();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::reset() noexcept
{
    std::fill (envelope.begin(), envelope.end(), SampleType (0));
    releasing = 0;
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setAttackMs (double attackTimeMs) noexcept
{
    attackMs = attackTimeMs;
    cteAT = coefficientFor (expFactorFor (sampleRate), attackTimeMs);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setReleaseMs (double releaseTimeMs) noexcept
{
    releaseMs = releaseTimeMs;
    cteRL = coefficientFor (expFactorFor (sampleRate), releaseTimeMs);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateCoefficients() noexcept
{
    setAttackMs (attackMs);
    setReleaseMs (releaseMs);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::processLevels (int channel, const SampleType* input, SampleType* levels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const bool rms = levelType == LevelType::rms;
    // Read once, so the whole run uses one pair of coefficients.
    const SampleType attack = cteAT, release = cteRL;
    SampleType env = envelope[(size_t) channel];
    bool useRelease = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const SampleType x = input[i];
        const SampleType d = rms ? x * x : std::abs (x);
        // At equality either coefficient leaves env unchanged, because env − d is 0.
        useRelease = d <= env;
        env = (env - d) * (useRelease ? release : attack) + d;
        levels[i] = rms ? std::sqrt (env) : env;
    }

    envelope[(size_t) channel] = env;
    // Only the last sample's choice is kept.
    releasing = useRelease ? 1 : 0;
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::processLevelsPair (const SampleType* input0, const SampleType* input1, SampleType* levels0,
                                                      SampleType* levels1, int numSamples) noexcept
{
#if VELA_LANE_PAIRS
    // With fewer than two envelopes nothing is written, and the levels are left as they were.
    if (numSamples <= 0 || envelope.size() < 2)
        return;

    const SampleType attack = cteAT, release = cteRL;
    SampleType env[2] = { envelope[0], envelope[1] };
    const bool lastReleasing = levelType == LevelType::rms
                                   ? pairLevels<SampleType, true> (input0, input1, levels0, levels1, numSamples, attack, release, env)
                                   : pairLevels<SampleType, false> (input0, input1, levels0, levels1, numSamples, attack, release, env);

    envelope[0] = env[0];
    envelope[1] = env[1];
    releasing = lastReleasing ? 1 : 0;
#else
    processLevels (0, input0, levels0, numSamples);
    processLevels (1, input1, levels1, numSamples);
#endif
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::recoverFromNonFinite() noexcept
{
    // Finite envelopes keep their state; only NaN or infinite ones restart from 0.
    for (auto& env : envelope)
        if (! std::isfinite (env))
            env = SampleType (0);
}

// The template's definitions live in this file, so both sample types are instantiated here.
template class MBallisticsFilter<float>;
template class MBallisticsFilter<double>;
