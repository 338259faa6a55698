/*
 * Moves the engine's filters once per block from their smoothed values. The HPF and LPF cut-offs
 * are clamped and sent to the filter bank and to the state-variable sections (capped at
 * svfCutoffLimit). They also go to the resonance peaks and, for the LPF, to both analog models.
 * The two notch/peak frequencies go to the filter bank with their curves, peak types and the Mu
 * switch. All four frequencies are published to telemetry for readers on other threads.
 */
#include "engine/VelaEngine.h"

#include "dsp/ResonancePeak.h"

using vela::ParamIndex;

namespace
{
// This is the same sequence as in FilterStages: frequency, Q, then gain on channels 0 and 1, with
// a coefficient update after each.
void applyResonancePeak (MIIR2& filter, float frequencyHz, vela::ResonancePeakSettings settings) noexcept
{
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

float VelaEngine::lpfMaximumFor (int sampleRate) noexcept
{
    // Below 48000 Hz the top is 20000 Hz, at exactly 48000 Hz it is 22000 Hz, and any higher rate
    // such as 88200 or 96000 gets 24000 Hz.
    return sampleRate < 48000 ? 20000.0f : (sampleRate == 48000 ? 22000.0f : 24000.0f);
}

void VelaEngine::updateFiltersForBlock()
{
    // getNextValue advances the smoother one step per block, not per sample. The result is clamped
    // to hpfRange before any filter sees it.
    const auto hpf = (float) juce::jlimit ((double) hpfRange.start, (double) hpfRange.end, hpfSmoother.getNextValue());
    filterBank.updateHpfFilter (hpf);
    // The sections get at most svfCutoffLimit, while the filter bank and the peak get the clamped
    // hpf without that cap.
    hpfSvfOne.setCutoffFrequency (juce::jmin ((double) hpf, svfCutoffLimit()));
    hpfSvfTwo.setCutoffFrequency (juce::jmin ((double) hpf, svfCutoffLimit()));
    updateHpfResShelfFilter ({}, hpf);

    // The upper bound here is lpfMaximum, the rate-dependent top, not lpfRange.end.
    const auto lpf = (float) juce::jlimit ((double) lpfRange.start, (double) lpfMaximum, lpfSmoother.getNextValue());
    filterBank.updateHighCutoffFilter (lpf);
    lpfSvfOne.setCutoffFrequency (juce::jmin ((double) lpf, svfCutoffLimit()));
    lpfSvfTwo.setCutoffFrequency (juce::jmin ((double) lpf, svfCutoffLimit()));
    updateHighcutResShelfFilter ({}, lpf);
    // The analog models follow the same clamped lpf every block, whichever LPF stage is in use.
    analogLeft.filterBlock.jumpCutoff (lpf);
    analogRight.filterBlock.jumpCutoff (lpf);

    // The notch/peak frequencies arrive already limited by their parameters and the envelope followers.
    const int mu = (int) getParameterValue (ParamIndex::paramMuButton);

    const auto notchPeakOne = (float) notchPeakOneSmoother.getNextValue();
    const auto notchPeakTwo = (float) notchPeakTwoSmoother.getNextValue();

    // Slots 0 to 3 hold the HPF, LPF, notch/peak 1 and notch/peak 2 values. Each slot is stored on
    // its own, with no ordering between them.
    for (auto [slot, value] : { std::pair { 0, hpf }, std::pair { 1, lpf }, std::pair { 2, notchPeakOne }, std::pair { 3, notchPeakTwo } })
        telemetry.cutoffs[(size_t) slot].store (value, std::memory_order_relaxed);

    // Each curve is loaded as one value, so its balance and q come from the same update.
    const auto curveOne = notchPeakOneCurve.load();
    const auto curveTwo = notchPeakTwoCurve.load();

    filterBank.updateNotchPeakFilter1 (notchPeakOne,
                                       (Vela::Balance) curveOne.balance,
                                       curveOne.q,
                                       (int) getParameterValue (ParamIndex::paramPeakTypeOneButton),
                                       mu);

    filterBank.updateNotchPeakFilter2 (notchPeakTwo,
                                       (Vela::Balance) curveTwo.balance,
                                       curveTwo.q,
                                       (int) getParameterValue (ParamIndex::paramPeakTypeTwoButton),
                                       mu);
}

void VelaEngine::updateHpfResShelfFilter (int, float frequencyHz)
{
    applyResonancePeak (hpfResonancePeak,
                        vela::resonancePeakFrequency (frequencyHz),
                        vela::resonancePeakSettings (getParameterValue (vela::ParamIndex::pHpfResSldr),
                                                     hpfResonanceRange.start, hpfResonanceRange.end));
}

void VelaEngine::updateHighcutResShelfFilter (int, float frequencyHz)
{
    // The frequency is clamped again here, so a caller passing an unclamped frequency still gives
    // the peak an in-range centre.
    const float limited = juce::jlimit (lpfRange.start, lpfMaximum, frequencyHz);

    applyResonancePeak (lpfResonancePeak,
                        vela::resonancePeakFrequency (limited),
                        vela::resonancePeakSettings (getParameterValue (vela::ParamIndex::paramHighCutResonance),
                                                     lpfResonanceRange.start, lpfResonanceRange.end));
}
