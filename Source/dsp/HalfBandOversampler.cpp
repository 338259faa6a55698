/*
 * Chains up to three HalfBandStage 2x stages. The constructor designs them, and initProcessing
 * must size them and the frame buffers before any processing. Each block then goes through
 * processSamplesUp, then processSamplesDown. Channels are packed, as many as a Frame has lanes,
 * into interleaved frames, and each group runs the whole chain, every stage writing straight into
 * the next stage's input area. The raised-rate result sits in the raised buffer, which
 * processSamplesDown reads back after the caller has worked on it in place.
 */
#include "dsp/HalfBandOversampler.h"

namespace
{
constexpr size_t lanes = HalfBandStage::lanes;

/** Channel-major samples into the frames of one group; lanes without a channel get silence. */
template <typename Block>
void toFrames (const Block& block, size_t numChannels, size_t group, size_t numSamples, HalfBandStage::Frame* frames) noexcept
{
    // Frames are read as lane-interleaved doubles: sample i of lane l sits at i * lanes + l.
    auto* dest = reinterpret_cast<double*> (frames);

    // The usual case, a stereo pair filling a two-lane frame, in one pass the compiler vectorises.
    if (lanes == 2 && group * lanes + 1 < numChannels)
    {
        const auto* left = block.getChannelPointer (group * lanes);
        const auto* right = block.getChannelPointer (group * lanes + 1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            dest[2 * i] = left[i];
            dest[2 * i + 1] = right[i];
        }

        return;
    }

    // With two lanes and three channels, group 1 puts channel 2 in lane 0 and zeros in lane 1.
    for (size_t lane = 0; lane < lanes; ++lane)
    {
        const auto channel = group * lanes + lane;

        if (channel < numChannels)
        {
            const auto* src = block.getChannelPointer (channel);

            for (size_t i = 0; i < numSamples; ++i)
                dest[i * lanes + lane] = src[i];
        }
        else
        {
            for (size_t i = 0; i < numSamples; ++i)
                dest[i * lanes + lane] = 0.0;
        }
    }
}

/** One group's frames back into channel-major samples. */
template <typename Block>
void fromFrames (const HalfBandStage::Frame* frames, size_t numChannels, size_t group, size_t numSamples, Block& block) noexcept
{
    const auto* src = reinterpret_cast<const double*> (frames);

    if (lanes == 2 && group * lanes + 1 < numChannels)
    {
        auto* left = block.getChannelPointer (group * lanes);
        auto* right = block.getChannelPointer (group * lanes + 1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            left[i] = src[2 * i];
            right[i] = src[2 * i + 1];
        }

        return;
    }

    // Lanes with no channel behind them are dropped.
    for (size_t lane = 0; lane < lanes && group * lanes + lane < numChannels; ++lane)
    {
        auto* dest = block.getChannelPointer (group * lanes + lane);

        for (size_t i = 0; i < numSamples; ++i)
            dest[i] = src[i * lanes + lane];
    }
}
} // namespace

HalfBandOversampler::HalfBandOversampler (size_t channels, size_t factorOrder)
    : numChannels (juce::jmax ((size_t) 1, channels))
{
    jassert (factorOrder <= 3);

    // JUCE's parameters at maximum quality: the first stage, at the base rate, is twice as steep.
    for (size_t n = 0; n < juce::jmin (factorOrder, (size_t) 3); ++n)
    {
        // Stage 0 gets widths 0.05 up and 0.06 down with stopbands of -90 and -75 dB; stage 1 gets
        // 0.10, 0.12, -80 and -65 dB.
        const auto twUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto twDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const auto dbUp = -90.0f + 10.0f * (float) n;
        const auto dbDown = -75.0f + 10.0f * (float) n;

        stages.push_back (std::make_unique<HalfBandStage> (twUp, dbUp, twDown, dbDown));
    }
}

void HalfBandOversampler::initProcessing (size_t maxBlockSize)
{
    maxBlock = maxBlockSize;
    const auto factor = getOversamplingFactor();

    for (size_t s = 0; s < stages.size(); ++s)
        stages[s]->prepare (numGroups(), maxBlock << s);

    raised.setSize ((int) numChannels, (int) (maxBlock * factor), false, false, true);
    raised.clear();
    baseFrames.assign (maxBlock, Frame::expand (0.0));
    raisedFrames.assign (maxBlock * factor, Frame::expand (0.0));
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage->reset();
}

void HalfBandOversampler::clearHistory() noexcept
{
    for (auto& stage : stages)
        stage->clearHistory();
}

double HalfBandOversampler::getLatencyInSamples() const noexcept
{
    // Each stage's delay is divided by the factor reached after it: stage delays of 40 and 30 give
    // 40 / 2 + 30 / 4 = 27.5.
    auto latency = 0.0;
    size_t order = 1;

    for (const auto& stage : stages)
    {
        order *= 2;
        latency += stage->getLatencyInSamples() / static_cast<double> (order);
    }

    return latency;
}

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept
{
    jassert (input.getNumSamples() <= maxBlock && input.getNumChannels() <= numChannels);

    // Clamping keeps release builds inside the prepared buffers when the assertion is off.
    const auto numSamples = juce::jmin (input.getNumSamples(), maxBlock);
    const auto channels = juce::jmin (input.getNumChannels(), numChannels);
    const auto numStages = stages.size();
    // The result is a view into raised, numSamples << numStages long: 256 base samples at 8x give
    // 2048.
    auto result = juce::dsp::AudioBlock<double> (raised).getSubsetChannelBlock (0, channels).getSubBlock (0, numSamples << numStages);

    // At factor 1 the input is only copied into raised, so processSamplesDown reads it back the
    // same way.
    if (numStages == 0)
    {
        result.copyFrom (input.getSubsetChannelBlock (0, channels).getSubBlock (0, numSamples));
        return result;
    }

    for (size_t group = 0; group < numGroups(); ++group)
    {
        toFrames (input, channels, group, numSamples, stages[0]->upInput (group));

        for (size_t s = 0; s < numStages; ++s)
        {
            // Stage s turns numSamples << s frames into twice as many, written into the next
            // stage's up input or, after the last stage, into raisedFrames.
            auto* out = s + 1 < numStages ? stages[s + 1]->upInput (group) : raisedFrames.data();
            stages[s]->processUp (group, numSamples << s, out);
        }

        // raisedFrames is shared by all groups, so each group is copied out before the next one
        // overwrites it.
        fromFrames (raisedFrames.data(), channels, group, numSamples << numStages, result);
    }

    return result;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept
{
    jassert (output.getNumSamples() <= maxBlock && output.getNumChannels() <= numChannels);

    const auto numSamples = juce::jmin (output.getNumSamples(), maxBlock);
    const auto channels = juce::jmin (output.getNumChannels(), numChannels);
    const auto numStages = stages.size();
    // The output's sample count sets how much of raised is read back, numSamples << numStages
    // samples.
    const auto source = juce::dsp::AudioBlock<double> (raised).getSubsetChannelBlock (0, channels).getSubBlock (0, numSamples << numStages);
    auto dest = output.getSubsetChannelBlock (0, channels).getSubBlock (0, numSamples);

    if (numStages == 0)
    {
        dest.copyFrom (source);
        return;
    }

    for (size_t group = 0; group < numGroups(); ++group)
    {
        toFrames (source, channels, group, numSamples << numStages, stages[numStages - 1]->downInput (group));

        // Stages run from the highest rate down; the post-decrement runs s from numStages - 1 to 0
        // without wrapping the unsigned index.
        for (size_t s = numStages; s-- > 0;)
        {
            auto* out = s > 0 ? stages[s - 1]->downInput (group) : baseFrames.data();
            stages[s]->processDown (group, numSamples << s, out);
        }

        // Only the prepared channels are written; any further channels of output are left as they
        // were.
        fromFrames (baseFrames.data(), channels, group, numSamples, dest);
    }
}
