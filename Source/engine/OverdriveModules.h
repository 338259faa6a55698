#pragma once

#include "engine/DriveWorkingPoints.h"
#include "modules/DynamicsModule.h"
#include "modules/SaturatorModule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The overdrive path of the drive section: a main saturator and a dynamics module in series,
    then three parallel saturators (DI, inverse DI and a mid/side one) whose outputs are added. */
class OverdriveModules
{
public:
    /** The settings the modules' working points follow. */
    using WorkingPoint = vela::workingpoints::Point;

    explicit OverdriveModules (int numChannels);

    /** Prepare the main, dynamics, DI and inverse-DI modules for a rate and block size and set
        their working points. Allocates; never while a block runs. */
    void prepareDriveModules (int sampleRate, int blockSize, int inputChannels, int outputChannels, const WorkingPoint& point);

    /** The same four modules back to the state prepareDriveModules leaves at the rate, sizes
        and channels they were prepared for, with a new working point ("OD Type"). No allocation
        and no work that grows with the prepared block size: the audio thread runs it between
        blocks. */
    void resetDriveModules (const WorkingPoint& point) noexcept;

    /** Prepares the side saturator (only with the processor, never by "OD Type") and sizes the copies. */
    void prepareSideSaturatorModule (int sampleRate, int blockSize, int inputChannels, int outputChannels, const WorkingPoint& point);

    /** Lets the dynamics module recompute its filters after preparation. */
    void updateFilterFrequencies() { dynamics->updateFilterFrequencies(); }

    /** The drive knob's settings of the dynamics and the main saturator (0..1). */
    void updateDriveModules (float drive);

    /** Seeds the modules' own drift and jitter from a random source and gives them the clock. */
    void setDriftSources (const std::function<int (int)>& nextInt, const std::function<juce::int64()>& nowMs);

    /** One drift step: the dynamics' release scales with the drift factor. */
    void nudgeDynamicsRelease (float driftFactor) noexcept { dynamics->setCompressorReleaseScale (driftFactor); }

    /** Runs the path in place; "OD Type" leaves the side saturator's copy out of the sum. */
    void processOverdriveModules (juce::AudioBuffer<double>& wet, bool odType);

    const DynamicsModule& getDynamics() const noexcept { return *dynamics; }

private:
    std::unique_ptr<SaturatorModule> mainSaturator, diSaturator, inverseDiSaturator, sideSaturator;
    std::unique_ptr<DynamicsModule> dynamics;
    std::array<juce::AudioBuffer<double>, 3> overdriveCopies;
    juce::Random moduleRandom;
};
