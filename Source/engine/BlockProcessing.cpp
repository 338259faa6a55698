#include "engine/VelaEngine.h"

#include "dsp/NonFiniteGuard.h"
#include "dsp/ResonancePeak.h"
#include "engine/ParameterEffects.h"

#include <utility>

using vela::ParamIndex;

namespace
{
// Resize to the block, never growing the allocation on the audio thread.
void resizeForBlock (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples)
{
    buffer.setSize (numChannels, numSamples, false, false, true);
}
} // namespace

void VelaEngine::processBypassed (juce::AudioBuffer<float>& buffer, const BusLayout& buses)
{
    hostBypassed = true;
    process (buffer, buses);
    hostBypassed = false;
}

void VelaEngine::process (juce::AudioBuffer<float>& buffer, const BusLayout& buses)
{
    const int numSamples = buffer.getNumSamples();

    // A block without samples changes nothing: no setting is taken, no control step runs.
    if (numSamples <= 0)
        return;

    layout = buses;

    // The settings changed since the last block (switches wait for the duck's silence).
    applyChangedSettings();

    // The block in pieces: none longer than prepared for, and each ends where control runs
    // (the fixed control grid, a switch's silence), so the sound never depends on how the host
    // cuts its stream into blocks.
    for (int start = 0; start < numSamples;)
    {
        if (switchDuck.samplesToSilence() == 0)
            applyWaitingSwitches();

        const int length = juce::jmin (numSamples - start, preparedBlockSize, samplesToControlStep,
                                       juce::jmax (1, switchDuck.samplesToSilence()));
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processPiece (piece);
        start += length;
    }
}

void VelaEngine::processPiece (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int hostChannels = juce::jmin (buffer.getNumChannels(), allocatedChannels);
    const int mainChannels = juce::jmin (layout.mainInputs, hostChannels, preparedMainChannels);

    // Control: one smoothing step and one filter design at the start of every control period;
    // the envelope followers move the targets at its end.
    if (samplesToControlStep == controlPeriod)
        updateFiltersForBlock();

    samplesToControlStep -= numSamples;
    controlPeriodEndsInPiece = samplesToControlStep == 0;

    if (controlPeriodEndsInPiece)
        samplesToControlStep = controlPeriod;

    // 1. Everything in double.
    resizeForBlock (hostCopy, hostChannels, numSamples);

    for (int ch = 0; ch < hostChannels; ++ch)
        vela::guard::convertInput (buffer.getReadPointer (ch), hostCopy.getWritePointer (ch), numSamples);

    resizeForBlock (mainBuffer, mainChannels, numSamples);

    for (int ch = 0; ch < mainChannels; ++ch)
        mainBuffer.copyFrom (ch, 0, hostCopy, ch, 0, numSamples);

    // 2. The sidechain follows the main channels in the host buffer.
    int sidechainChannels = 0;

    if (layout.sidechainChannels > 0)
        sidechainChannels = juce::jlimit (0, hostChannels - mainChannels, layout.sidechainChannels);

    resizeForBlock (sidechainBuffer, sidechainChannels, numSamples);

    for (int ch = 0; ch < sidechainChannels; ++ch)
        sidechainBuffer.copyFrom (ch, 0, hostCopy, mainChannels + ch, 0, numSamples);

    {
        // 4. Flush denormals to zero for the rest of the block.
        juce::ScopedNoDenormals noDenormals;

        // 5. Dry copy and the input delayed by the latency.
        resizeForBlock (dryBuffer, mainChannels, numSamples);
        resizeForBlock (delayedDryBuffer, mainChannels, numSamples);

        for (int ch = 0; ch < mainChannels; ++ch)
        {
            dryBuffer.copyFrom (ch, 0, mainBuffer, ch, 0, numSamples);
            delayedDryBuffer.copyFrom (ch, 0, mainBuffer, ch, 0, numSamples);
        }

        // Fed every piece, on or off, so its history is always the input's own past.
        inputDelay.process (delayedDryBuffer, mainChannels, numSamples);

        // 6. The wet phase switch acts before the on/off decision, so it also flips the bypassed
        // signal, which is the input delayed by the latency the host compensates: on and off
        // line up in time.
        const double wetSign = setting (ParamIndex::paramPhaseFlipButtonForWet) != 0.0f ? -1.0 : 1.0;

        if (wetSign < 0.0)
            mainBuffer.applyGain (-1.0);

        resizeForBlock (fadeBuffer, mainChannels, numSamples);

        for (int ch = 0; ch < mainChannels; ++ch)
            fadeBuffer.copyFromWithRamp (ch, 0, delayedDryBuffer.getReadPointer (ch), numSamples, wetSign, wetSign);

        // 7. On/off. A change crossfades over a fixed time, so a host's long blocks (an
        // offline bounce) get no longer a fade than ordinary ones.
        const bool on = ! hostBypassed && setting (ParamIndex::paramOnOffToggle) > 0.5f;
        crossfader.setTarget (on);

        if (crossfader.isSettled())
        {
            if (on)
                processWet (mainBuffer);
            else
                for (int ch = 0; ch < mainChannels; ++ch)
                    mainBuffer.copyFrom (ch, 0, fadeBuffer, ch, 0, numSamples);
        }
        else
        {
            processWet (mainBuffer);
            crossfader.process (fadeBuffer, mainBuffer);
        }

        if (! vela::guard::isOutputFinite (mainBuffer, mainChannels, numSamples))
        {
            reset();
            mainBuffer.clear();
        }

        // A switch's dip: silence where it takes effect.
        switchDuck.process (mainBuffer, mainChannels, numSamples);

        // 8. Back into the host buffer; the sidechain channels go back unchanged.
        for (int ch = 0; ch < mainChannels; ++ch)
            hostCopy.copyFrom (ch, 0, mainBuffer, ch, 0, numSamples);
    }

    for (int ch = 0; ch < hostChannels; ++ch)
        vela::guard::convertOutput (hostCopy.getReadPointer (ch), buffer.getWritePointer (ch), numSamples);

    // Channels beyond what we process (an output wider than the input) carry nothing.
    for (int ch = hostChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}

void VelaEngine::applyChangedSettings() noexcept
{
    const auto before = current;
    auto changes = takeSettings();

    // A switch that changes the signal at once waits until the duck has faded it to silence;
    // until then the block runs on the switch's old value.
    if (const auto switches = changes & vela::duckedSwitches; switches != 0)
    {
        // `before` holds what the blocks ran with, also for a switch already waiting.
        for (size_t i = 0; i < current.size(); ++i)
            if ((switches & (EngineSettings::Changes { 1 } << i)) != 0)
            {
                waitingSwitchValues[i] = current[i];
                current[i] = before[i];
            }

        waitingSwitches |= switches;
        changes &= ~switches;
        switchDuck.requestSwitch();
    }

    deriveSettings (changes);

    // A preset load restarts the drive section's level compensation; the message thread only
    // posts the request, so the ramp never changes in the middle of a block.
    if (driveCompensationResetPending.exchange (false))
        driveSection.restartCompensation();
}

void VelaEngine::applyWaitingSwitches() noexcept
{
    for (size_t i = 0; i < current.size(); ++i)
        if ((waitingSwitches & (EngineSettings::Changes { 1 } << i)) != 0)
            current[i] = waitingSwitchValues[i];

    deriveSettings (std::exchange (waitingSwitches, EngineSettings::Changes { 0 }));

    // Silence a little longer while restarted oversamplers and delays fill with the signal, so
    // their start never shows.
    switchDuck.switched (colour.getLongestLatency());
}

void VelaEngine::applyResonanceSettings() noexcept
{
    const double hpfResonance = setting (ParamIndex::pHpfResSldr);
    const double lpfResonance = setting (ParamIndex::paramHighCutResonance);

    // The analog models take the LPF resonance on a 0..1 scale, curved.
    const float proportion = juce::jlimit (0.0f, 1.0f, ((float) lpfResonance - lpfResonanceRange.start)
                                                           / (lpfResonanceRange.end - lpfResonanceRange.start));
    const float analogResonance = std::pow (proportion, 0.35f);
    filters.setResonances (hpfResonance, lpfResonance, analogResonance);

    character.setHarmonicsDrive (harmonicsDriveFor (harmonicsResonance));
}

float VelaEngine::harmonicsDriveFor (float resonance) noexcept
{
    // Only the top of the resonance range (9..10) adds the second harmonics stage.
    return resonance >= 9.0f ? 0.49f * (resonance - 9.0f) / (10.0f - 9.0f) + 0.01f : 0.0f;
}

OverdriveModules::WorkingPoint VelaEngine::overdriveWorkingPoint() const noexcept
{
    return { setting (ParamIndex::paramDriveSlider), setting (ParamIndex::paramMixKnob),
             setting (ParamIndex::paramAltOverDriveButton) != 0.0f ? 1 : 0 };
}

void VelaEngine::prepareDriveModules (int sampleRate, int blockSize)
{
    overdrive.prepareDriveModules (sampleRate, blockSize, layout.mainInputs, layout.mainOutputs, overdriveWorkingPoint());
}

void VelaEngine::applyDriveSettings (float drive, float drift) noexcept
{
    driveSection.setDrive (drive, drift);
    character.updateMojoSaturation (setting (ParamIndex::paramDriveSlider));
}

float VelaEngine::lpfMaximumFor (int sampleRate) noexcept
{
    return sampleRate < 48000 ? 20000.0f : (sampleRate == 48000 ? 22000.0f : 24000.0f);
}

void VelaEngine::updateFiltersForBlock()
{
    const auto hpf = (float) juce::jlimit ((double) hpfRange.start, (double) hpfRange.end, hpfSmoother.getNextValue());
    filterBank.updateHpfFilter (hpf);
    filters.setHpfCutoff (juce::jmin ((double) hpf, svfCutoffLimit()));
    updateHpfResShelfFilter (hpf);

    const auto lpf = (float) juce::jlimit ((double) lpfRange.start, (double) lpfMaximum.load(), lpfSmoother.getNextValue());
    filterBank.updateHighCutoffFilter (lpf);
    filters.setLpfCutoff (juce::jmin ((double) lpf, svfCutoffLimit()));
    updateHighcutResShelfFilter (lpf);
    filters.setAnalogCutoff (lpf);

    // The notch/peak frequencies arrive already limited by their parameters and the envelope followers.
    const int mu = (int) setting (ParamIndex::paramMuButton);

    const auto notchPeakOne = (float) notchPeakOneSmoother.getNextValue();
    const auto notchPeakTwo = (float) notchPeakTwoSmoother.getNextValue();

    for (auto [slot, value] : { std::pair { 0, hpf }, std::pair { 1, lpf }, std::pair { 2, notchPeakOne }, std::pair { 3, notchPeakTwo } })
        telemetry.cutoffs[(size_t) slot].store (value, std::memory_order_relaxed);

    const auto curveOne = notchPeakOneCurve;
    const auto curveTwo = notchPeakTwoCurve;

    filterBank.updateNotchPeakFilter1 (notchPeakOne,
                                       (Vela::Balance) curveOne.balance,
                                       curveOne.q,
                                       (int) setting (ParamIndex::paramPeakTypeOneButton),
                                       mu);

    filterBank.updateNotchPeakFilter2 (notchPeakTwo,
                                       (Vela::Balance) curveTwo.balance,
                                       curveTwo.q,
                                       (int) setting (ParamIndex::paramPeakTypeTwoButton),
                                       mu);
}

void VelaEngine::updateHpfResShelfFilter (float frequencyHz)
{
    filters.setHpfPeak (vela::resonancePeakFrequency (frequencyHz),
                        vela::resonancePeakSettings (setting (vela::ParamIndex::pHpfResSldr),
                                                     hpfResonanceRange.start, hpfResonanceRange.end));
}

void VelaEngine::updateHighcutResShelfFilter (float frequencyHz)
{
    const float limited = juce::jlimit (lpfRange.start, lpfMaximum.load(), frequencyHz);

    filters.setLpfPeak (vela::resonancePeakFrequency (limited),
                        vela::resonancePeakSettings (setting (vela::ParamIndex::paramHighCutResonance),
                                                     lpfResonanceRange.start, lpfResonanceRange.end));
}
