#include "DynamicsCurves.h"
#include "DynamicsModule.h"

#include "dsp/BlockPieces.h"

#include <cmath>

using Param = DynamicsModule::Param;

void DynamicsModule::processBlock (juce::AudioBuffer<double>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int channels = juce::jmin (buffer.getNumChannels(), numInputChannels);
    const int numSamples = buffer.getNumSamples();

    if (!prepared || channels == 0 || numSamples == 0)
        return;

    vela::processInPieces (buffer, channels, blockSize, [this] (juce::AudioBuffer<double>& piece) { processChunk (piece); });
}

void DynamicsModule::runSaturator (CascadeSaturator* sat, juce::AudioBuffer<double>& buffer) noexcept
{
    if (sat == nullptr)
        return;

    // A whole channel at a time gives the same samples as going sample by sample: the
    // saturator keeps its state per channel.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        sat->renderBlock (buffer.getWritePointer (ch), buffer.getNumSamples(), ch);
}

void DynamicsModule::processSlot (int slot, juce::AudioBuffer<double>& target, FilterIndex shelf, Param shelfGain, FilterIndex band,
                                  Param bandGain, Param onOff, Param useBand) noexcept
{
    const int channels = target.getNumChannels();
    const int numSamples = target.getNumSamples();
    const bool on = isOn (onOff);
    auto& wasOn = slotWasOn[(size_t) slot];

    // A slot that is off adds nothing, so its filters rest; switched on, they start from silence.
    if (!on)
    {
        wasOn = false;
        return;
    }

    if (!wasOn)
    {
        filters[(size_t) shelf].reset();
        filters[(size_t) band].reset();
        wasOn = true;
    }

    // Both copies are filtered while the slot is on, so switching between them finds no stale state.
    const auto filtered = [&] (juce::AudioBuffer<double>& copy, FilterIndex index, Param gainDb)
    {
        copy.setSize (channels, numSamples, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            copy.copyFrom (ch, 0, target, ch, 0, numSamples);

        juce::dsp::AudioBlock<double> block (copy);
        filters[(size_t) index].process (juce::dsp::ProcessContextReplacing<double> (block));

        const double gain = dynamics::dbToGain (getParameter (gainDb));

        if (gain == 0.0)
            copy.clear();
        else if (gain != 1.0)
            copy.applyGain (gain);
    };

    filtered (shelfCopy, shelf, shelfGain);
    filtered (bandCopy, band, bandGain);

    const auto& chosen = isOn (useBand) ? bandCopy : shelfCopy;

    for (int ch = 0; ch < channels; ++ch)
        target.addFrom (ch, 0, chosen, ch, 0, numSamples);
}

void DynamicsModule::processChunk (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    for (auto* b : {&sideChainBuffer, &workBuffer})
    {
        b->setSize (channels, numSamples, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            b->copyFrom (ch, 0, buffer, ch, 0, numSamples);
    }

    // The side chain keeps the input as it was before the input gain.
    inputGain.process (workBuffer);
    runSaturator (classSaturator (Param::inClass), workBuffer);

    processSlot (0, workBuffer, inLowBandFilter, Param::inLowpassShelfingGain, inBandOneFilter, Param::inBandpassOneGain,
                 Param::inLowpassBandpassOnOff, Param::inBandpassOneSwitch);
    processSlot (1, workBuffer, inHighBandFilter, Param::inHighpassShelfingGain, inBandTwoFilter, Param::inBandpassTwoGain,
                 Param::inHighpassBandpassOnOff, Param::inBandpassTwoSwitch);

    // Below 10 Hz the side-chain high-pass would do nothing useful: it is skipped.
    if (getParameter (Param::highpass) >= 10.0f)
    {
        juce::dsp::AudioBlock<double> block (sideChainBuffer);
        filters[scHighpassFilter].process (juce::dsp::ProcessContextReplacing<double> (block));
    }

    processSlot (2, sideChainBuffer, scLowBandFilter, Param::scLowpassShelfingGain, scBandOneFilter, Param::scBandpassOneGain,
                 Param::scLowpassBandpassOnOff, Param::scBandpassOneSwitch);
    processSlot (3, sideChainBuffer, scHighBandFilter, Param::scHighpassShelfingGain, scBandTwoFilter, Param::scBandpassTwoGain,
                 Param::scHighpassBandpassOnOff, Param::scBandpassTwoSwitch);

    // Linked: both channels detect the same signal and get the same gain.
    if (getParameter (Param::linkUnlink) == 0.0f && channels >= 2)
        sideChainBuffer.copyFrom (0, 0, sideChainBuffer, 1, 0, numSamples);

    processCompressor (workBuffer, sideChainBuffer);
    runSaturator (&saturator (isOn (Param::modernVintage) ? vintageMode : modernMode), workBuffer);

    outputGain.process (workBuffer);
    runSaturator (classSaturator (Param::outClass), workBuffer);

    {
        juce::dsp::AudioBlock<double> block (workBuffer);
        clipper.process (juce::dsp::ProcessContextReplacing<double> (block));
    }

    mixer.setWetSamples (isOn (Param::internalSC) ? sideChainBuffer : workBuffer);
    mixer.processBlock (buffer, noMidi);
    masterGain.process (buffer);
    recoverFromNonFinite (buffer);
}

void DynamicsModule::recoverFromNonFinite (const juce::AudioBuffer<double>& output) noexcept
{
    // Filter and tracker states that went NaN or infinite would keep every later block so: a
    // block that ends that way clears them, and the next one starts clean.
    bool finite = true;

    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        finite = finite && std::isfinite (output.getSample (ch, output.getNumSamples() - 1));

    if (finite)
        return;

    for (auto& filter : filters)
        filter.reset();

    for (auto& sat : saturators)
        sat.resetDCTrackers();

    if (releaseDoubled && compressor.getBallistics().getReleaseMs() == doubledReleaseMs)
        compressor.setReleaseMs (doubledReleaseMs / 2.0);

    compressor.reset();
    clipper.reset();
    mixer.reset();
    releaseDoubled = false;
}
