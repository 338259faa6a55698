#include "plugin/VelaProcessor.h"

// The overdrive path's saturator and dynamics modules join the drive section here.

void VelaProcessor::processOverdriveModules (juce::AudioBuffer<double>& wet)
{
    juce::ignoreUnused (wet);
}

void VelaProcessor::updateDriveModules (float drive)
{
    juce::ignoreUnused (drive);
}

void VelaProcessor::prepareDriveModules()
{
    driveModulesResetPending.store (true);
}

void VelaProcessor::resetDriveModules() noexcept
{
}

void VelaProcessor::nudgeDynamicsRelease (float driftFactor) noexcept
{
    juce::ignoreUnused (driftFactor);
}
