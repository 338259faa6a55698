#include "engine/DriveSection.h"

#include "dsp/ChannelRms.h"

namespace
{
/** Sum over channels of each channel's RMS (a buffer marked silent gives 0). */
double summedRms (const juce::AudioBuffer<double>& buffer) noexcept
{
    return vela::summedChannelRms (buffer);
}
} // namespace

DriveSection::DriveSection (stk::Stk& context)
{
    for (auto& stage : cascade)
        stage = std::make_unique<CascadeSaturator> (context);
}

float DriveSection::cascadeDrive (int stage, float drive) noexcept
{
    // Stage 1 takes 0.999 of the knob, each further stage 0.1 less.
    return (1.099f - 0.1f * (float) stage) * drive + 0.001f;
}

void DriveSection::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The section fades in from silence over the start fade, whatever the block size.
    compensationRampLength = (int) std::floor (0.00001 * spec.sampleRate);
    compensation.reset (compensationRampLength);
    compensation.setCurrentAndTargetValue (0.0f);
    previousGain = 0.0f;
    startFadeLength = startFadeLengthFor (spec.sampleRate);
    startFadePosition = 0;

    toneFilter.prepare (spec);
}

void DriveSection::reset() noexcept
{
    toneFilter.reset();

    for (auto& stage : cascade)
        stage->resetDCTrackers();
}

void DriveSection::setDrive (float drive, float driftFactor) noexcept
{
    applyDrift (drive, driftFactor);

    // The tone filter's low shelf-like bump grows with the drive.
    const float frequency = 45.0f + 37.0f * drive;
    const float gain = 1.014f + 0.1745f * std::pow (juce::jmax (0.0f, drive), 2.5f);

    for (int ch = 0; ch < 2; ++ch)
    {
        toneFilter.setQ (ch, 0.55f);
        toneFilter.setFrequency (ch, frequency > 0.0f ? frequency : 5.0f);
        toneFilter.setGain (ch, gain);
    }

    toneFilter.updateCoefficients();
}

void DriveSection::applyDrift (float drive, float driftFactor) noexcept
{
    for (int k = 1; k <= (int) cascade.size(); ++k)
        cascade[(size_t) k - 1]->setDrive (cascadeDrive (k, drive) * driftFactor);
}

void DriveSection::processDriveSat (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() == 0)
    {
        previousGain = 1.0f;
        return;
    }

    compensation.skip (numSamples);
    const double levelIn = summedRms (buffer);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (auto& stage : cascade)
            stage->renderBlock (buffer.getWritePointer (ch), numSamples, ch);

    const double levelOut = summedRms (buffer);
    float gain = 1.0f;

    // Keep the drive section's level: a drop takes effect at once, a rise may glide.
    if (levelIn > 0.0)
    {
        const float ratio = levelOut > 0.0 ? (float) (levelIn / levelOut) : 1.0f;
        const float current = compensation.getCurrentValue();

        if (ratio <= current)
        {
            compensation.setCurrentAndTargetValue (ratio);
            gain = ratio;
        }
        else if (ratio == compensation.getTargetValue())
        {
            gain = current;
        }
        else if (compensationRampLength > 0)
        {
            compensation.setTargetValue (ratio);
            gain = current;
        }
        else
        {
            compensation.setCurrentAndTargetValue (ratio);
            gain = ratio;
        }
    }

    // The first block after preparation applies its gain flat: the start fade below brings
    // the section in from silence over a fixed time instead of over that block.
    const float rampFrom = startFadePosition == 0 ? gain : previousGain;

    if (! buffer.hasBeenCleared())
    {
        if (rampFrom == gain)
        {
            if (gain != 1.0f)
                buffer.applyGain ((double) gain);
        }
        else
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.applyGainRamp (ch, 0, numSamples, (double) rampFrom, (double) gain);
        }
    }

    if (startFadePosition < startFadeLength)
    {
        const int n = juce::jmin (numSamples, startFadeLength - startFadePosition);

        if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.applyGainRamp (ch, 0, n, (double) startFadePosition / startFadeLength,
                                      (double) (startFadePosition + n) / startFadeLength);

        startFadePosition += n;
    }

    previousGain = gain;
}
