#pragma once

#include "modules/CascadeSaturator.h"
#include "modules/Stk.h"
#include "modules/TPTFilter.h"

#include <juce_dsp/juce_dsp.h>

/** The colourations of the wet path that have no switch of their own: the harmonics blend
    after the filters, the dry bleed, the stereo crosstalk and the mojo pairs (two saturator
    pairs of which only the difference the drift makes is added). */
class CharacterStages
{
public:
    explicit CharacterStages (stk::Stk& sampleRateContext);

    /** Sizes the scratch buffers for blocks of up to maximumBlockSize samples. */
    void allocate (int numChannels, int maximumBlockSize);

    /** Prepares the crosstalk's band-pass filters and clears them. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the crosstalk filters and the saturators' DC trackers. */
    void reset() noexcept;

    /** Drive of the second harmonics saturator (from the resonance). */
    void setHarmonicsDrive (float drive) noexcept { harmonicsH2.setDrive (drive); }

    /** Recomputes the two mojo drives from the drive knob (0..1). */
    void updateMojoSaturation (float driveKnob) noexcept;

    /** One drift step: drift in -0.01 .. 0.01 and its factor 3 drift + 1. */
    void applyDrift (float drift, float factor) noexcept;

    void processHarmonics (juce::AudioBuffer<double>& wet) noexcept;
    void processDryBleed (juce::AudioBuffer<double>& wet, const juce::AudioBuffer<double>& dry) noexcept;

    /** Leaks each channel, saturated and band-limited, into its mirror image, more with more
        drive (0..1). */
    void processCrosstalk (juce::AudioBuffer<double>& wet, double drive) noexcept;
    void processMojo (juce::AudioBuffer<double>& wet) noexcept;

private:
    CascadeSaturator harmonicsH1, harmonicsH2;
    CascadeSaturator crosstalkSaturator;
    CascadeSaturator mojoM1, mojoM2, mojoM3, mojoM4;
    float mojoDriveA = 0.1922f, mojoDriveB = 0.0172f;

    vela::TPTFilter<double> crosstalkLowpass, crosstalkHighpass;
    juce::AudioBuffer<double> harmonicsBuffer, crosstalkBuffer, mojoBufferOne, mojoBufferTwo;
};
