/*
 * updateSpeedValuesForFilterKnobs turns the two envelope speed knobs into step counts for the four
 * frequency smoothers. It then resets each smoother with its step count and its knob's current
 * value.
 */
#include "plugin/VelaProcessor.h"

using vela::ParamIndex;

void VelaProcessor::processEnvelopeFollowers (int numSamples)
{
    juce::ignoreUnused (numSamples);
}

void VelaProcessor::updateDetectorSettings()
{
}

void VelaProcessor::updateSpeedValuesForFilterKnobs (int sampleRate)
{
    const double sr = sampleRate;
    const double s1 = getParameterValue (ParamIndex::paramEnvSpeedOne);
    const double s2 = getParameterValue (ParamIndex::paramEnvSpeedTwo);
    const bool mu = getParameterValue (ParamIndex::paramMuButton) != 0.0f;
    const bool ef1 = getParameterValue (ParamIndex::paramEnvOneOnOffButton) != 0.0f;
    const bool ef2 = getParameterValue (ParamIndex::paramEnvTwoOnOffButton) != 0.0f;
    const bool ef1ToNotch = getParameterValue (ParamIndex::paramEnvelopeSwitch) != 0.0f;
    const bool ef2ToLpf = getParameterValue (ParamIndex::paramEnvelopeSwitch2) != 0.0f;

    // Seconds become whole samples by flooring; at 44.1 kHz the idle 0.1 ms is floor(4.41), which
    // is 4.
    auto steps = [sr] (double seconds) { return (int) std::floor (sr * seconds); };
    const int idle = steps (0.0001);

    // A follower that is on drives one target, chosen by its switch: follower one drives the HPF
    // or the first notch/peak, and follower two the LPF or the second. The mu button lengthens the
    // HPF and LPF base times, and every other smoother gets the idle count.
    const int hpf = ef1 && ! ef1ToNotch ? steps ((mu ? 0.0023 : 0.002) - s1) : idle;
    const int notchOne = ef1 && ef1ToNotch ? steps (0.002 - s1) : idle;
    const int lpf = ef2 && ef2ToLpf ? steps ((mu ? 0.0023 : 0.0018) - s2) : idle;
    const int notchTwo = ef2 && ! ef2ToLpf ? steps (0.002 - s2) : idle;

    hpfSmoother.resetTo (hpf, getParameterValue (ParamIndex::pHpfSldr));
    notchPeakOneSmoother.resetTo (notchOne, getParameterValue (ParamIndex::paramNotchPeakOne));
    lpfSmoother.resetTo (lpf, getParameterValue (ParamIndex::paramHighCutoff));
    notchPeakTwoSmoother.resetTo (notchTwo, getParameterValue (ParamIndex::paramNotchPeakTwo));
}
