#include "engine/VelaEngine.h"

using vela::ParamIndex;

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

int VelaEngine::oversamplerIndexFor (bool oversamplingOn, int type, int sampleRate) noexcept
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

void VelaEngine::processColourStage (juce::AudioBuffer<double>& wet, int stage)
{
    auto& first = stage == 1 ? colourA : colourB1;
    auto* second = stage == 1 ? nullptr : &colourB2;

    const bool oversampling = getParameterValue (ParamIndex::paramOversamplingButton) != 0.0f;
    const int type = (int) getParameterValue (ParamIndex::paramOversamplingTypeSlider);
    const int index = telemetry.oversamplerIndex.load (std::memory_order_relaxed);

    if (oversampling && type == 0)
    {
        auto& os = stage == 1 ? vintageOne : vintageTwo;
        auto& upsampled = stage == 1 ? vintageBufferOne : vintageBufferTwo;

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
        renderColour (os.processSamplesUp (block), first, second);
        os.processSamplesDown (block);
        return;
    }

    renderColour (juce::dsp::AudioBlock<double> (wet), first, second);
}

void VelaEngine::updateOSDelayForDryBuffer()
{
    const bool oversampling = getParameterValue (ParamIndex::paramOversamplingButton) != 0.0f;
    const int type = (int) getParameterValue (ParamIndex::paramOversamplingTypeSlider);
    const int index = oversamplerIndexFor (oversampling, type, preparedSampleRate);
    telemetry.oversamplerIndex.store (index);

    int delayOne = 0, delayTwo = 0;

    if (oversampling && type == 0)
    {
        delayOne = delayTwo = OverSampling::getLatencySamples();
    }
    else if (oversampling)
    {
        delayOne = (int) oversamplersA[(size_t) index]->getLatencyInSamples();
        delayTwo = (int) oversamplersB[(size_t) index]->getLatencyInSamples();
    }

    // The lines reserved their longest delay in prepareToPlay: posting a new one never
    // resizes anything, and the audio thread picks it up at its next block.
    dryDelayOne.setDelay (delayOne);
    dryDelayTwo.setDelay (delayTwo);
    dryDelayOne.setBypassed (delayOne < 1);
    dryDelayTwo.setBypassed (delayTwo < 1);

    // Handlers run on any thread. Automation on the audio thread only posts the latency (telling
    // the host may post messages and take locks); the adapter's timer reports it from the
    // message thread. Any other thread has it reported at once, so a host that restores a state
    // and then asks for the latency gets the new one.
    telemetry.latencySamples.store (delayOne + delayTwo);

    if (juce::Thread::getCurrentThreadId() != audioThreadId.load (std::memory_order_relaxed) && latencyPosted != nullptr)
        latencyPosted();
}
