/*
 * Runs the two colour saturation stages on the wet signal, each at the host rate or inside one of
 * two kinds of oversampling: the vintage OverSampling pair, or a half-band oversampler chosen by
 * index. Stage 1 uses colourA alone; any other stage runs colourB1 and then colourB2, in place,
 * channel by channel. selectOversampling stores the index that processColourStage reads, so it
 * must be called whenever the switch, type or rate changes. When the choice differs from the last
 * one, it clears the newly chosen oversamplers. prepare sizes everything for a block length and
 * resets the selection.
 */
#include "engine/ColourStages.h"

namespace
{
void renderColour (juce::dsp::AudioBlock<double> block, CascadeSaturator& first, CascadeSaturator* second) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        first.renderBlock (block.getChannelPointer (ch), numSamples, (int) ch);

        if (second != nullptr)
            second->renderBlock (block.getChannelPointer (ch), numSamples, (int) ch);
    }
}
} // namespace

ColourStages::ColourStages (stk::Stk& context, int numChannels)
    : colourA (context), colourB1 (context), colourB2 (context)
{
    // Colour A uses the sine-stage cascade; colour B clips.
    colourA.setStageMode (1);

    colourA.setDrive (0.1f);
    colourB1.setDrive (0.1f);
    colourB2.setDrive (0.022f);

    const auto channels = (size_t) juce::jmax (1, numChannels);

    // Index i gets one half-band oversampler per stage, each built with i and at least one
    // channel.
    for (size_t i = 0; i < oversamplersA.size(); ++i)
        for (auto* set : { &oversamplersA, &oversamplersB })
            (*set)[i] = std::make_unique<HalfBandOversampler> (channels, i);
}

// With oversampling on and a type other than 0 or 1: 44100 or 48000 gives 3, 88200 or 96000 gives
// 2, and 192000 or 64000 gives 1.
int ColourStages::oversamplerIndexFor (bool oversamplingOn, int type, int sampleRate) noexcept
{
    if (! oversamplingOn || type == 0)
        return 0;

    if (type == 1)
        return 1;

    // "HD": as high as the rate allows.
    if (sampleRate <= 48000)
        return 3;

    if (sampleRate >= 88200 && sampleRate <= 96000)
        return 2;

    return 1;
}

void ColourStages::prepare (int sampleRate, int blockSize, int numChannels, int outputChannels)
{
    // "Vint." oversamplers and their upsampled work buffers.
    for (auto* os : { &vintageOne, &vintageTwo })
        os->prepare ((float) sampleRate, blockSize, numChannels);

    // The buffers hold OverSampling::factor times the block length, with at least one channel, so
    // later resizes can keep this allocation.
    for (auto* b : { &vintageBufferOne, &vintageBufferTwo })
        b->setSize (juce::jmax (1, outputChannels), (int) OverSampling::factor * blockSize);

    // Half-band oversamplers, and the longest latency of them all.
    longestLatency = 2 * OverSampling::getLatencySamples();

    for (auto* set : { &oversamplersA, &oversamplersB })
        for (auto& os : *set)
        {
            os->initProcessing ((size_t) blockSize);
            os->reset();
        }

    // Sums the A and B latencies at each index, counting one latency per stage, and keeps the
    // largest.
    for (size_t i = 0; i < oversamplersA.size(); ++i)
        longestLatency = juce::jmax (longestLatency, (int) oversamplersA[i]->getLatencyInSamples() + (int) oversamplersB[i]->getLatencyInSamples());

    // -1 matches no real selection, so the first selectOversampling after prepare always restarts.
    selection = -1;
}

void ColourStages::reset() noexcept
{
    for (auto* saturator : { &colourA, &colourB1, &colourB2 })
        saturator->resetDCTrackers();

    vintageOne.reset();
    vintageTwo.reset();

    for (auto* set : { &oversamplersA, &oversamplersB })
        for (auto& os : *set)
            os->reset();
}

void ColourStages::applyDrift (float factor) noexcept
{
    // Only colour B follows the drift; colour A keeps its fixed drive.
    colourB1.setDrive (0.1f * factor);
    colourB2.setDrive (0.022f * factor);
}

void ColourStages::processColourStage (juce::AudioBuffer<double>& wet, int stage, bool oversampling, int type) noexcept
{
    auto& first = stage == 1 ? colourA : colourB1;
    auto* second = stage == 1 ? nullptr : &colourB2;
    // Uses the index stored by selectOversampling rather than recomputing it from the rate.
    const int index = oversamplerIndex;

    if (oversampling && type == 0)
    {
        auto& os = stage == 1 ? vintageOne : vintageTwo;
        auto& upsampled = stage == 1 ? vintageBufferOne : vintageBufferTwo;

        // Keeps the existing allocation while wet fits within the block size given to prepare.
        upsampled.setSize (wet.getNumChannels(), (int) OverSampling::factor * wet.getNumSamples(), false, false, true);
        os.process (wet, upsampled);
        renderColour (juce::dsp::AudioBlock<double> (upsampled), first, second);
        os.decimator (wet, upsampled);
        return;
    }

    if (oversampling && index > 0)
    {
        auto& os = *(stage == 1 ? oversamplersA : oversamplersB)[(size_t) index];
        juce::dsp::AudioBlock<double> block (wet);
        // The saturators work on the upsampled block in place, which is then downsampled back into
        // wet.
        renderColour (os.processSamplesUp (block), first, second);
        os.processSamplesDown (block);
        return;
    }

    renderColour (juce::dsp::AudioBlock<double> (wet), first, second);
}

std::pair<int, int> ColourStages::stageLatenciesFor (bool oversampling, int type, int sampleRate) const noexcept
{
    // The vintage path reports the same latency for both stages.
    if (oversampling && type == 0)
        return { OverSampling::getLatencySamples(), OverSampling::getLatencySamples() };

    if (! oversampling)
        return { 0, 0 };

    const auto index = (size_t) oversamplerIndexFor (oversampling, type, sampleRate);
    return { (int) oversamplersA[index]->getLatencyInSamples(), (int) oversamplersB[index]->getLatencyInSamples() };
}

void ColourStages::selectOversampling (bool oversampling, int type, int sampleRate) noexcept
{
    const int index = oversamplerIndexFor (oversampling, type, sampleRate);
    oversamplerIndex = index;

    // -1 means off and 0 means vintage; otherwise the half-band index. A rate change that moves
    // the index therefore also counts as a new choice.
    const int newSelection = ! oversampling ? -1 : (type == 0 ? 0 : index);

    if (std::exchange (selection, newSelection) != newSelection)
        restartOversampling();
}

void ColourStages::restartOversampling() noexcept
{
    // Clears only the oversamplers just chosen, so samples left from their last use are not heard.
    if (selection == 0)
    {
        vintageOne.reset();
        vintageTwo.reset();
    }
    else if (selection > 0)
    {
        oversamplersA[(size_t) selection]->clearHistory();
        oversamplersB[(size_t) selection]->clearHistory();
    }
}
