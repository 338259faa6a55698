/*
 * Applies a gliding gain to a double buffer in place. At the start of each block, process()
 * compares the stored level with the glide's target; when they differ, it restarts the glide from
 * the current gain. It then runs the samples left in the ramp, either as a geometric or a linear
 * glide, and multiplies the rest of the block by the fixed target times the scale. The glide state
 * (start, target, position, current) persists between calls, so a ramp split over several blocks
 * carries on where it stopped, while reset() and prepare() end any glide.
 */
#include "MasterGain.h"

#include "VectorOps.h"

#include <cmath>

int MasterGain::rampLengthFor (double sampleRate) noexcept
{
    // Rounds up so the glide is never shorter than rampSeconds: at 48000 Hz, 0.02 × 48000 gives
    // 960 samples, and a zero or tiny rate still gives 1.
    return juce::jmax (1, (int) std::ceil (rampSeconds * sampleRate));
}

void MasterGain::setLevelGainWithoutRamp (double linearGain) noexcept
{
    setLevelGain (linearGain);
    // reset runs after the store, so target already equals the level and the next process starts
    // no glide.
    reset();
}

void MasterGain::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    rampLength = rampLengthFor (spec.sampleRate);
    reset();
}

void MasterGain::reset() noexcept
{
    current = target = start = getLevel();
    // With position at rampLength, process computes 0 gliding samples.
    position = rampLength;
}

void MasterGain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const double newTarget = getLevel();

    // A new level glides from wherever the gain stands, over the whole ramp length.
    if (newTarget != target)
    {
        start = current;
        target = newTarget;
        position = 0;
    }

    const double s = (double) scale;
    const int numSamples = buffer.getNumSamples();
    // The samples of this block still inside the glide: with rampLength 960, position 900 and a
    // 256-sample block, 60 glide and 196 get the fixed gain.
    const int gliding = juce::jmin (numSamples, rampLength - position);

    // The geometric form needs both ends above 0 so that target / start is finite and positive; a
    // glide to or from 0 takes the linear branch.
    if (gliding > 0 && glideInDecibels && start > 0.0 && target > 0.0)
    {
        // Even steps in decibels: a constant ratio per sample.
        const double ratio = std::pow (target / start, 1.0 / (double) rampLength);
        // Starting from position rather than 0 continues a glide that spans blocks from the gain
        // it had reached.
        const double first = start * std::pow (ratio, (double) position);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            double gain = first;

            for (int k = 0; k < gliding; ++k, gain *= ratio)
                data[k] *= gain * s;
        }

        position += gliding;
        // At the glide's end, current is set to target exactly instead of through pow.
        current = position >= rampLength ? target : start * std::pow (ratio, (double) position);
    }
    else if (gliding > 0)
    {
        // Each sample's gain is computed from position + k rather than accumulated; from 1 to 0.5
        // over 960 samples, the step is about -0.00052.
        const double step = (target - start) / (double) rampLength;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* data = buffer.getWritePointer (ch);

            for (int k = 0; k < gliding; ++k)
                data[k] *= (start + (double) (position + k) * step) * s;
        }

        position += gliding;
        current = position >= rampLength ? target : start + (double) position * step;
    }

    const int rest = numSamples - gliding;
    const double gain = target * s;

    // With nothing left after the glide, or at unity gain, the samples already hold their final
    // values.
    if (rest <= 0 || gain == 1.0)
        return;

    if (gliding == 0)
    {
        // The whole block at one gain: a clear marks the buffer as silent for later stages.
        if (gain == 0.0)
            buffer.clear();
        else if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                vela::multiply (buffer.getWritePointer (ch), gain, numSamples);

        return;
    }

    // After a glide, only the samples from index gliding onward get the fixed gain, since the
    // first part carries the glide.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        if (gain == 0.0)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch) + gliding, rest);
        else
            vela::multiply (buffer.getWritePointer (ch) + gliding, gain, rest);
    }
}
