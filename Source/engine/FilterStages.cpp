/*
 * Holds the HPF and LPF stages' filters and routes each block to one of them by slope. prepare
 * sizes and clears the state-variable sections and the resonance peaks. The setters move a value
 * on both sections of a side, or on both analog channels, at once. The process methods then filter
 * the wet buffer in place. The filter types and the analog models' model, resonance and range are
 * set once in the constructor, and prepare and reset do not set them again.
 */
#include "engine/FilterStages.h"

namespace
{
void prepareSvf (vela::TPTFilter<double>& filter, const juce::dsp::ProcessSpec& spec, double cutoffHz)
{
    // The filter is cleared before prepare, and the cut-off is kept between 1 Hz and 0.49 of the
    // rate; at 44100 Hz a request of 30000 Hz becomes 21609 Hz.
    filter.reset();
    filter.prepare (spec);
    filter.setCutoffFrequency (juce::jlimit (1.0, spec.sampleRate * 0.49, cutoffHz));
}

void applyResonancePeak (MIIR2& filter, float frequencyHz, vela::ResonancePeakSettings settings) noexcept
{
    // Only channels 0 and 1 are set, and the coefficients are recomputed after each of the three
    // settings, in the order frequency, Q, gain.
    for (int ch = 0; ch < 2; ++ch)
        filter.setFrequency (ch, frequencyHz);

    filter.updateCoefficients();

    for (int ch = 0; ch < 2; ++ch)
        filter.setQ (ch, settings.q);

    filter.updateCoefficients();

    for (int ch = 0; ch < 2; ++ch)
        filter.setGain (ch, settings.gainFactor);

    filter.updateCoefficients();
}
} // namespace

FilterStages::FilterStages (stk::Stk& context)
    : analogLeft (context), analogRight (context)
{
    // Both models get the same setup here. Afterwards only the setters change their cut-off and
    // resonance.
    for (auto* module : { &analogLeft, &analogRight })
    {
        module->stkReset();
        module->filterBlock.setModel (AnalogFilterModule::sallenKeyModel);
        module->filterBlock.resonance = 0.9f;
        module->filterBlock.range = 1;
    }

    // The section types are set only here, not in prepare.
    for (auto* f : { &hpfSvfOne, &hpfSvfTwo })
        f->setType (juce::dsp::StateVariableTPTFilterType::highpass);

    for (auto* f : { &lpfSvfOne, &lpfSvfTwo })
        f->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
}

void FilterStages::prepare (const juce::dsp::ProcessSpec& svfSpec, const juce::dsp::ProcessSpec& peakSpec, double hpfHz, double lpfHz)
{
    for (auto* f : { &hpfSvfOne, &hpfSvfTwo })
        prepareSvf (*f, svfSpec, hpfHz);

    for (auto* f : { &lpfSvfOne, &lpfSvfTwo })
        prepareSvf (*f, svfSpec, lpfHz);

    // The peaks take their own spec, which may differ from the sections' spec.
    for (auto* peakFilter : { &hpfResonancePeak, &lpfResonancePeak })
        peakFilter->prepare (peakSpec);
}

void FilterStages::reset() noexcept
{
    for (auto* f : { &hpfSvfOne, &hpfSvfTwo, &lpfSvfOne, &lpfSvfTwo })
        f->reset();

    for (auto* module : { &analogLeft, &analogRight })
    {
        // Only the selected analog model is cleared; any other model is left as it is.
        module->filterBlock.getSelectedModel().reset();
        module->stkReset();
    }

    for (auto* peak : { &hpfResonancePeak, &lpfResonancePeak })
        peak->reset();
}

void FilterStages::setResonances (double hpfResonance, double lpfResonance, float analogResonance) noexcept
{
    hpfSvfOne.setResonance (hpfResonance);
    hpfSvfTwo.setResonance (hpfResonance);
    lpfSvfOne.setResonance (lpfResonance);
    lpfSvfTwo.setResonance (lpfResonance);

    // Both channels share one resonance and, through setAnalogCutoff, one cut-off, so a stereo
    // pair stays matched.
    analogLeft.filterBlock.jumpResonance (analogResonance);
    analogRight.filterBlock.jumpResonance (analogResonance);
}

void FilterStages::setHpfCutoff (double frequencyHz) noexcept
{
    hpfSvfOne.setCutoffFrequency (frequencyHz);
    hpfSvfTwo.setCutoffFrequency (frequencyHz);
}

void FilterStages::setLpfCutoff (double frequencyHz) noexcept
{
    lpfSvfOne.setCutoffFrequency (frequencyHz);
    lpfSvfTwo.setCutoffFrequency (frequencyHz);
}

void FilterStages::setAnalogCutoff (float frequencyHz) noexcept
{
    analogLeft.filterBlock.jumpCutoff (frequencyHz);
    analogRight.filterBlock.jumpCutoff (frequencyHz);
}

void FilterStages::setHpfPeak (float frequencyHz, vela::ResonancePeakSettings settings) noexcept
{
    applyResonancePeak (hpfResonancePeak, frequencyHz, settings);
}

void FilterStages::setLpfPeak (float frequencyHz, vela::ResonancePeakSettings settings) noexcept
{
    applyResonancePeak (lpfResonancePeak, frequencyHz, settings);
}

void FilterStages::processHighPassStage (juce::AudioBuffer<double>& wet, int slope) noexcept
{
    juce::dsp::AudioBlock<double> block (wet);
    juce::dsp::ProcessContextReplacing<double> context (block);

    // Slope 2 runs only the resonance peak here. Any slope outside 0..2 leaves the buffer
    // unchanged.
    switch (slope)
    {
        case 0: hpfSvfOne.process (context); break;
        case 1: hpfSvfOne.process (context); hpfSvfTwo.process (context); break;
        case 2: hpfResonancePeak.process (wet); break;
        default: break;
    }
}

void FilterStages::processLowPassStage (juce::AudioBuffer<double>& wet, int slope, bool analog) noexcept
{
    // With analog set, the slope is ignored and the state-variable sections and the peak are
    // skipped for this block.
    if (analog)
    {
        // The analog models, one per channel of a stereo pair.
        AnalogFilterModule* modules[] = { &analogLeft, &analogRight };

        // At most two channels are filtered: a mono buffer runs only the left model, and channels
        // beyond the second pass through unfiltered.
        for (int ch = 0; ch < juce::jmin (2, wet.getNumChannels()); ++ch)
        {
            auto* data = wet.getWritePointer (ch);
            auto& block = modules[ch]->filterBlock;

            for (int i = 0; i < wet.getNumSamples(); ++i)
                data[i] = block.processDirect (data[i]);
        }

        return;
    }

    juce::dsp::AudioBlock<double> block (wet);
    juce::dsp::ProcessContextReplacing<double> context (block);

    // The slope mapping is the same as in the HPF stage, applied to the LPF side's sections and
    // peak.
    switch (slope)
    {
        case 0: lpfSvfOne.process (context); break;
        case 1: lpfSvfOne.process (context); lpfSvfTwo.process (context); break;
        case 2: lpfResonancePeak.process (wet); break;
        default: break;
    }
}
