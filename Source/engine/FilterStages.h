#pragma once

#include "dsp/ResonancePeak.h"
#include "modules/AnalogFilterModule.h"
#include "modules/MIIR2.h"
#include "modules/Stk.h"
#include "modules/TPTFilter.h"

#include <juce_dsp/juce_dsp.h>

/** The HPF and LPF stages around the filter bank: per side two state-variable sections (one
    for "12dB", both for "24dB") and a resonance peak that gives "18dB" (whose Butterworth
    sections run in the filter bank) its resonance; on the LPF side also the analog models,
    one per channel of a stereo pair. */
class FilterStages
{
public:
    explicit FilterStages (stk::Stk& sampleRateContext);

    /** Prepares the sections for svfSpec at the given cut-offs (clearing them) and the
        resonance peaks for peakSpec. */
    void prepare (const juce::dsp::ProcessSpec& svfSpec, const juce::dsp::ProcessSpec& peakSpec, double hpfHz, double lpfHz);

    /** Clears the sections, the analog models and the peaks. */
    void reset() noexcept;

    /** The sections' resonances, and the analog models' on their own 0..1 scale. */
    void setResonances (double hpfResonance, double lpfResonance, float analogResonance) noexcept;

    /** Cut-offs of the state-variable sections, in Hz (limited by the caller). */
    void setHpfCutoff (double frequencyHz) noexcept;
    void setLpfCutoff (double frequencyHz) noexcept;

    /** Cut-off of the analog models, in Hz. */
    void setAnalogCutoff (float frequencyHz) noexcept;

    /** Sets a resonance peak to a frequency, then the settings' Q and gain. */
    void setHpfPeak (float frequencyHz, vela::ResonancePeakSettings settings) noexcept;
    void setLpfPeak (float frequencyHz, vela::ResonancePeakSettings settings) noexcept;

    /** The HPF stage for a slope (0 = 12dB, 1 = 24dB, 2 = 18dB). */
    void processHighPassStage (juce::AudioBuffer<double>& wet, int slope) noexcept;

    /** The LPF stage for a slope, or the analog models when analog is set. */
    void processLowPassStage (juce::AudioBuffer<double>& wet, int slope, bool analog) noexcept;

    const MIIR2& getHpfResonancePeak() const noexcept { return hpfResonancePeak; }
    const MIIR2& getLpfResonancePeak() const noexcept { return lpfResonancePeak; }

private:
    MIIR2 hpfResonancePeak;
    MIIR2 lpfResonancePeak;
    AnalogFilterModule analogLeft, analogRight;
    vela::TPTFilter<double> hpfSvfOne, hpfSvfTwo, lpfSvfOne, lpfSvfTwo;
};
