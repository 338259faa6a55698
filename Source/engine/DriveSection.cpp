#include "engine/VelaEngine.h"

using vela::ParamIndex;

namespace
{
/** Sum over channels of each channel's RMS (a buffer marked silent gives 0). */
double summedRms (const juce::AudioBuffer<double>& buffer) noexcept
{
    if (buffer.hasBeenCleared())
        return 0.0;

    double sum = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        sum += buffer.getRMSLevel (ch, 0, buffer.getNumSamples());

    return sum;
}
} // namespace

float VelaEngine::driveCascadeDrive (int stage, float drive) noexcept
{
    // Stage 1 takes 0.999 of the knob, each further stage 0.1 less.
    return (1.099f - 0.1f * (float) stage) * drive + 0.001f;
}

void VelaEngine::applyDriveSettings (float drive, float drift) noexcept
{
    for (int k = 1; k <= (int) driveCascade.size(); ++k)
        driveCascade[(size_t) k - 1]->setDrive (driveCascadeDrive (k, drive) * drift);

    updateMojoSaturation();

    // The tone filter's low shelf-like bump grows with the drive.
    const float frequency = 45.0f + 37.0f * drive;
    const float gain = 1.014f + 0.1745f * std::pow (juce::jmax (0.0f, drive), 2.5f);

    for (int ch = 0; ch < 2; ++ch)
    {
        driveToneFilter.setQ (ch, 0.55f);
        driveToneFilter.setFrequency (ch, frequency > 0.0f ? frequency : 5.0f);
        driveToneFilter.setGain (ch, gain);
    }

    driveToneFilter.updateCoefficients();
}

void VelaEngine::updateMojoSaturation() noexcept
{
    const float a = juce::jlimit (0.0f, 1.0f, getParameterValue (ParamIndex::paramDriveSlider));
    const float b = std::pow (a, 0.35f) * 0.087413f;
    mojoDriveA = 0.1922f + b;
    mojoDriveB = 0.0172f + b;
    mojoM2.setDrive (mojoDriveA);
    mojoM4.setDrive (mojoDriveB);
}

void VelaEngine::processDriveSection (juce::AudioBuffer<double>& wet)
{
    if (getParameterValue (ParamIndex::paramOverDriveButton) != 0.0f)
        processOverdriveModules (wet);

    processDriveSat (wet);
    driveToneFilter.process (wet);
}

void VelaEngine::processDriveSat (juce::AudioBuffer<double>& buffer)
{
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() == 0)
    {
        previousDriveGain = 1.0f;
        return;
    }

    driveCompensation.skip (numSamples);
    const double levelIn = summedRms (buffer);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (auto& stage : driveCascade)
            stage->renderBlock (buffer.getWritePointer (ch), numSamples, ch);

    const double levelOut = summedRms (buffer);
    float gain = 1.0f;

    // Keep the drive section's level: a drop takes effect at once, a rise may glide.
    if (levelIn > 0.0)
    {
        const float ratio = levelOut > 0.0 ? (float) (levelIn / levelOut) : 1.0f;
        const float current = driveCompensation.getCurrentValue();

        if (ratio <= current)
        {
            driveCompensation.setCurrentAndTargetValue (ratio);
            gain = ratio;
        }
        else if (ratio == driveCompensation.getTargetValue())
        {
            gain = current;
        }
        else if (driveCompensationRampLength > 0)
        {
            driveCompensation.setTargetValue (ratio);
            gain = current;
        }
        else
        {
            driveCompensation.setCurrentAndTargetValue (ratio);
            gain = ratio;
        }
    }

    // The first block after preparation applies its gain flat: the start fade below brings
    // the section in from silence over a fixed time instead of over that block.
    const float rampFrom = driveStartFadePosition == 0 ? gain : previousDriveGain;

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

    if (driveStartFadePosition < startFadeLength)
    {
        const int n = juce::jmin (numSamples, startFadeLength - driveStartFadePosition);

        if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.applyGainRamp (ch, 0, n, (double) driveStartFadePosition / startFadeLength,
                                      (double) (driveStartFadePosition + n) / startFadeLength);

        driveStartFadePosition += n;
    }

    previousDriveGain = gain;
}
