/*
 * Implements a feed-forward compressor. A ballistics detector turns each sample into a level; a
 * level at or above the threshold gets gain (level/threshold)^(1/ratio − 1), and any other level
 * gets gain 1. process() runs the detector over runs of up to 256 samples, with channels 0 and 1
 * together. gainsFor then gathers only the levels above the threshold and raises them in one
 * vectorised pow. The last sample's gain is kept in gainReduction. prepare() and reset() pass on
 * to the detector, the crest-factor member and both smoothing members together.
 */
#include "MCompressor.h"

#include "dsp/SimdClones.h"
#include "dsp/VectorPow.h"

#include <algorithm>
#include <cmath>

template <typename SampleType>
MCompressor<SampleType>::MCompressor()
{
    // At a ratio of 1 every gain is 1, so a new compressor passes audio unchanged.
    setThresholdDecibels (0.0);
    setRatio (1.0);
}

template <typename SampleType>
SampleType MCompressor<SampleType>::thresholdGainFor (double dB) noexcept
{
    // The negated test also sends NaN to a threshold of 0, as it does any dB at or below the
    // floor.
    if (! (dB > thresholdFloorDb))
        return SampleType (0);

    return static_cast<SampleType> (std::pow (10.0, dB / 20.0));
}

template <typename SampleType>
SampleType MCompressor<SampleType>::computeGain (SampleType level, SampleType thresh, SampleType thresholdInv, SampleType ratioInv) noexcept
{
    // Levels below the threshold, and levels that are zero or negative, keep unity gain.
    if (level < thresh || level <= SampleType (0))
        return SampleType (1);

    // With a threshold of 0.1 (−20 dB), a ratio of 4 and a level of 1, the gain is 10^−0.75 ≈
    // 0.178, about −15 dB. A level 20 dB over the threshold ends up 5 dB over.
    return std::pow (level * thresholdInv, ratioInv - SampleType (1));
}

namespace
{
/** Whether computeGain reduces any of the levels: a vectorised scan, as most runs have none. */
template <typename SampleType>
VELA_SIMD_CLONES bool anyAbove (const SampleType* levels, int n, SampleType thresh) noexcept
{
    int above = 0;

    // Accumulating with OR and no early exit leaves the loop without a branch.
    for (int i = 0; i < n; ++i)
        above |= ((levels[i] < thresh) | (levels[i] <= SampleType (0))) ? 0 : 1;

    return above != 0;
}
} // namespace

template <typename SampleType>
bool MCompressor<SampleType>::gainsFor (const SampleType* levels, SampleType* gains, int n, SampleType thresh, SampleType thresholdInv,
                                        SampleType ratioInv) noexcept
{
    // Ratio 4 gives −0.75; ratio 1 gives 0.
    const auto exponent = ratioInv - SampleType (1);

    // At a ratio of 1 every gain is 1 (pow (x, 0) is 1 for any x, NaN included).
    if (exponent == SampleType (0) || ! anyAbove (levels, n, thresh))
        return false;

    // The levels above the threshold are gathered (without branches) and raised together.
    SampleType bases[256];
    int where[256];

    // Runs are capped at 256 to fit the fixed scratch arrays, so n of any size is handled in
    // pieces.
    for (int start = 0; start < n; start += 256)
    {
        const int count = juce::jmin (256, n - start);
        int m = 0;

        for (int i = 0; i < count; ++i)
        {
            const auto level = levels[start + i];
            gains[start + i] = SampleType (1);
            // Every level is written into slot m, but m advances only for qualifying levels, so a
            // rejected entry is overwritten by the next one. With threshold 0.1 and levels [0.05,
            // 0.2, 0.01, 0.3], m ends at 2 and where holds [1, 3].
            bases[m] = level * thresholdInv;
            where[m] = start + i;
            m += (level < thresh || level <= SampleType (0)) ? 0 : 1;
        }

        // m may be 0, which leaves all the run's gains at 1.
        vela::powInPlace (bases, exponent, m);

        for (int j = 0; j < m; ++j)
            gains[where[j]] = bases[j];
    }

    // On false, gains is left unwritten and the caller treats every gain as 1.
    return true;
}

template <typename SampleType>
void MCompressor<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    ballistics.prepare (spec);
    crestFactor.prepare (spec);
    attackSmoothing.prepare (spec);
    releaseSmoothing.prepare (spec);
    reset();
}

template <typename SampleType>
void MCompressor<SampleType>::reset() noexcept
{
    ballistics.reset();
    crestFactor.reset();
    attackSmoothing.reset();
    releaseSmoothing.reset();
}

template <typename SampleType>
void MCompressor<SampleType>::setThresholdDecibels (double newThresholddB) noexcept
{
    thresholddB = newThresholddB;
    threshold = thresholdGainFor (newThresholddB);
    // 1/0 = ∞ is intended: with a zero threshold every non-zero level is far above it.
    thresholdInverse = SampleType (1) / threshold;
}

template <typename SampleType>
void MCompressor<SampleType>::setRatio (double newRatio) noexcept
{
    // Ratios below 1, and NaN, become 1, so the exponent never turns positive.
    ratio = newRatio >= 1.0 ? newRatio : 1.0;
    ratioInverse = static_cast<SampleType> (1.0 / ratio);
}

template <typename SampleType>
SampleType MCompressor<SampleType>::processSample (int channel, SampleType x) noexcept
{
    // The same gain law as process(), with gainReduction updated on every sample.
    const auto level = ballistics.processSample (channel, x);
    const auto gain = computeGain (level, threshold, thresholdInverse, ratioInverse);
    gainReduction = (float) gain;
    return x * gain;
}

template <typename SampleType>
void MCompressor<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();

    if (context.isBypassed)
    {
        if (context.usesSeparateInputAndOutputBlocks())
            output.copyFrom (input);

        return;
    }

    // Channels beyond the prepared count have no envelope: they pass unchanged.
    const auto numChannels = juce::jmin (output.getNumChannels(), input.getNumChannels(), (size_t) ballistics.getNumChannels());
    const auto numSamples = (int) output.getNumSamples();

    // In place, the extra channels already hold their input.
    if (context.usesSeparateInputAndOutputBlocks())
        for (auto ch = numChannels; ch < juce::jmin (output.getNumChannels(), input.getNumChannels()); ++ch)
            output.getSingleChannelBlock (ch).copyFrom (input.getSingleChannelBlock (ch));

    const auto thresh = threshold;
    const auto thresholdInv = thresholdInverse;
    const auto ratioInv = ratioInverse;
    // Stays 1 when nothing is processed.
    SampleType gain = SampleType (1);

    // The detector runs over a run of samples at a time, then the gains follow.
    constexpr int chunk = 256;
    SampleType levels[2][chunk];

    SampleType gains[chunk];

    const auto applyGains = [&] (size_t ch, int start, int n, const SampleType* channelLevels)
    {
        const auto* in = input.getChannelPointer (ch) + start;
        auto* out = output.getChannelPointer (ch) + start;
        if (! gainsFor (channelLevels, gains, n, thresh, thresholdInv, ratioInv))
        {
            // Every gain is 1: the samples pass as they are.
            if (in != out)
                std::copy (in, in + n, out);

            if (n > 0)
                gain = SampleType (1);

            return;
        }

        for (int i = 0; i < n; ++i)
            out[i] = in[i] * gains[i];

        if (n > 0)
            gain = gains[n - 1];
    };

    size_t ch = 0;

    // A stereo pair's detectors run together; the gains then go channel by channel, so the
    // last gain is the second channel's, as when each channel runs on its own.
    if (numChannels >= 2)
    {
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = juce::jmin (chunk, numSamples - start);
            // Both channels' envelopes advance over the run before either channel's gains are
            // applied.
            ballistics.processLevelsPair (input.getChannelPointer (0) + start, input.getChannelPointer (1) + start, levels[0], levels[1], n);
            applyGains (0, start, n, levels[0]);
            applyGains (1, start, n, levels[1]);
        }

        // Channels from 2 onward take the single-channel path.
        ch = 2;
    }

    for (; ch < numChannels; ++ch)
    {
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = juce::jmin (chunk, numSamples - start);
            ballistics.processLevels ((int) ch, input.getChannelPointer (ch) + start, levels[0], n);
            applyGains (ch, start, n, levels[0]);
        }
    }

    // An empty block leaves the previous gainReduction in place.
    if (numChannels > 0 && numSamples > 0)
        gainReduction = (float) gain;

    // Clearing non-finite envelopes after the block lets the next block start from 0 instead of
    // carrying NaN forward.
    ballistics.recoverFromNonFinite();
}

// The template's definitions live in this file, so both sample types are instantiated here.
template class MCompressor<float>;
template class MCompressor<double>;
