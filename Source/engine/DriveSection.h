#pragma once

#include "modules/CascadeSaturator.h"
#include "modules/MIIR2.h"
#include "modules/Stk.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

/** The drive knob's saturation: six cascade stages with a level compensation that keeps the
    section's level (a drop at once, a rise over a short ramp), a fade-in from silence after
    each preparation, and a tone filter whose low bump grows with the drive. */
class DriveSection
{
public:
    explicit DriveSection (stk::Stk& sampleRateContext);

    /** Prepares the tone filter, restarts the compensation at 0 and the start fade. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the stages' DC trackers and the tone filter. */
    void reset() noexcept;

    /** The cascade's drives and the tone filter for a drive knob value (0..1) and a drift factor. */
    void setDrive (float drive, float driftFactor) noexcept;

    /** One drift step: the cascade's drives for the knob value times the factor. */
    void applyDrift (float drive, float driftFactor) noexcept;

    /** Restarts the level compensation's ramp at 0 (current and target, no steps left). */
    void restartCompensation() noexcept { compensation.setCurrentAndTargetValue (0.0f); }

    /** The cascade with its level compensation and the start fade. */
    void processDriveSat (juce::AudioBuffer<double>& buffer) noexcept;

    /** The tone filter. */
    void processTone (juce::AudioBuffer<double>& buffer) noexcept { toneFilter.process (buffer); }

    /** The level compensation applied to the last block. */
    float getGain() const noexcept { return previousGain; }

    /** Samples of the fade-in after preparation (10 ms). */
    int getStartFadeLength() const noexcept { return startFadeLength; }
    static int startFadeLengthFor (double sampleRate) noexcept { return juce::jmax (1, (int) std::floor (0.01 * sampleRate)); }

    /** Drive of cascade stage 1..6 for a drive knob value: (1.099 - 0.1 stage) drive + 0.001. */
    static float cascadeDrive (int stage, float drive) noexcept;

private:
    std::array<std::unique_ptr<CascadeSaturator>, 6> cascade;
    MIIR2 toneFilter;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> compensation;
    int compensationRampLength = 0;
    float previousGain = 1.0f;
    int startFadeLength = startFadeLengthFor (44100.0);
    int startFadePosition = startFadeLength; // samples of the start fade done
};
