/*
 * Runs the saturator's DI path on a block. It first lets the filter settings drift by a small
 * random amount. It then sends the signal through the DI high-pass when rev is on, or through the
 * band-pass otherwise, and adds up to two parallel shelving bands. processDISection decides
 * whether this runs on the whole signal or only on the mid or side part of a split stereo signal.
 */
#include "SaturatorModule.h"

#include "dsp/VectorOps.h"

using Param = SaturatorModule::Param;

void SaturatorModule::updateDrift() noexcept
{
    const int n = random->nextInt (200);
    // With n from 0 to 199, r runs from -0.01 to 0.0099.
    const float r = ((float) (n - 100) / 100.0f) / 100.0f;
    driftValue = r;

    const juce::uint32 now = clock != nullptr ? clock() : juce::Time::getMillisecondCounter();
    // Modular difference: still right when the counter wraps after 49 days.
    const auto elapsed = (juce::uint32) (now - (juce::uint32) driftTime);

    // A drift needs a new r and a wait that grows with r: for r = 0.01 it is 1.03 · 1010 ≈ 1040
    // ms, and for r = -0.01 about 980 ms.
    if (r == driftPrevious || (float) elapsed < (3.0f * r + 1.0f) * 1010.0f)
        return;

    // Each drift scales the parameter values afresh; it never accumulates.
    const float f = 1.0f + 0.1f * r;
    const float diHighpass = getParameter (Param::diHighpass);

    bandPassDI.setLowPassFrequency (getParameter (Param::diLowpass) * f);
    bandPassDI.setHighPassFrequency (diHighpass * (1.0f + 0.05f * r));
    bandPassDI.updateCoefficients ((double) sampleRate);

    setFilterCutoff (highShelfFilter, getParameter (Param::highpassShelfingFreq) * f);
    highShelfGain.setLevelGain (getParameter (Param::highpassShelfingGain) * f);
    // This cutoff moves by up to ±5 %, while the others move by ±0.1 % or ±0.05 %.
    setFilterCutoff (diHighpassFilter, diHighpass * (1.0f + 5.0f * r));

    driftPrevious = r;
    driftTime = (std::int64_t) now;
}

void SaturatorModule::processDIEngine (Block block) noexcept
{
    updateDrift();

    const auto channels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();
    juce::dsp::ProcessContextReplacing<double> replacing (block);

    if (isOn (Param::rev))
    {
        if (!highpassBypassed)
            diHighpassFilter.process (replacing);
    }
    else
    {
        bandPassDI.process (replacing);
    }

    // Parallel shelves: a high-passed, scaled copy added back onto the signal.
    const auto addShelf = [&] (Filter& filter, MasterGain& gain, juce::AudioBuffer<double>& scratch)
    {
        scratch.setSize (channels, numSamples, false, false, true);
        Block copy (scratch);
        copy.copyFrom (block);
        filter.process (juce::dsp::ProcessContextReplacing<double> (copy));
        gain.process (scratch);
        for (size_t ch = 0; ch < (size_t) channels; ++ch)
            vela::add (block.getChannelPointer (ch), copy.getChannelPointer (ch), numSamples);
    };

    if (getParameter (Param::highShelfButton) > 0.5f)
        addShelf (highShelfFilter, highShelfGain, shelfBuffer);

    // The second shelf copies the block after the first shelf has been added, so it also filters
    // the first shelf's output.
    if (getParameter (Param::secondShelfingFilterButton) > 0.5f)
        addShelf (secondShelfFilter, secondShelfGain, secondShelfBuffer);
}

void SaturatorModule::processDISection (juce::AudioBuffer<double>& buffer) noexcept
{
    const float midSide = getParameter (Param::midSide);

    if (buffer.getNumChannels() >= 2 && (midSide == 2.0f || midSide == 1.0f))
    {
        split (Block (buffer));
        // Only the chosen half is processed; mixMidAndSide then writes both halves back into
        // buffer.
        processDIEngine (Block (midSide == 2.0f ? sideBuffer : midBuffer));
        mixMidAndSide (Block (buffer));
        return;
    }

    processDIEngine (Block (buffer));
}
