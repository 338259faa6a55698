/*
 * Keeps the saturator's DSP parts in step with its stored parameters. The constructor stores
 * defaults and configures the filters, and prepareToPlay sizes buffers and parts for a rate. reset
 * clears states and reapplies every setting, and setParameter stores a value, then pushes it to
 * the part it drives. Each apply helper reads its stored field, so a value must be set before it
 * is applied.
 */
#include "SaturatorModule.h"

#include "dsp/FilterDesign.h"

#include <cmath>

namespace
{
using Param = SaturatorModule::Param;

// Shelf gains are levels between -9.5 dB and +3 dB: g(x) = 10^-0.95 + (10^0.3 - 10^-0.95) x / 10.
float shelfGainAt (float x) noexcept
{
    // low is 10^-0.95, about 0.112 (-9.5 dB); x = 0 gives low and x = 10 gives 10^0.3, about 1.995
    // (+3 dB). The default x = 0.74 gives 0.112 + 1.883 * 0.074, about 0.251.
    const float low = std::pow (10.0f, -0.95f);
    return ((std::pow (10.0f, 0.3f) - low) * x) / 10.0f + low;
}
} // namespace

SaturatorModule::SaturatorModule (int channels)
    : numChannels (juce::jmax (0, channels))
{
    // Parameters not listed keep the zero from values' initialiser: midSide 0 is stereo, and
    // lpButton 0 leaves the DI band's low-pass bypassed, while hpButton 1 turns its high-pass on.
    const std::pair<Param, float> defaults[] = {
        {Param::guiSwitch, 1.0f},
        {Param::diLowpass, 20000.0f},
        {Param::diHighpass, 71.0f},
        {Param::saturation, 1.5f},
        {Param::outputGain, std::pow (10.0f, -0.889f)},
        {Param::lowpassShelfingGain, std::pow (10.0f, -0.95f)},
        {Param::lowpassShelfingFreq, 15.0f},
        {Param::highpassShelfingGain, shelfGainAt (0.74f)},
        {Param::highpassShelfingFreq, 361.0f},
        {Param::highShelfButton, 1.0f},
        {Param::secondShelfingFilterButton, 1.0f},
        {Param::secondShelfingFilterFreq, 5000.0f},
        {Param::secondShelfingFilterGain, std::pow (10.0f, -0.95f)},
        {Param::mix, 0.18f},
        {Param::phaseFlip, 1.0f},
        {Param::trim, 1.0f},
        {Param::hpButton, 1.0f},
        {Param::inputSatLogic, 1.0f},
        {Param::inVolMS, 1.0f},
        {Param::outVolMS, 1.0f},
    };

    // set() only stores; the apply calls and filter setup below push the stored defaults into the
    // parts they drive.
    for (const auto& [p, v] : defaults)
        set (p, v);

    // Stage mode 0 is the mode saturateMidOrSide treats as stateless, running only one mid or side
    // channel.
    cascadeA.setStageMode (0);
    cascadeB.setStageMode (0);
    applySaturation();
    applyLowpassBypass();
    applyHighpassBypass();

    for (auto* filter : {&highShelfFilter, &secondShelfFilter, &diHighpassFilter})
        filter->setType (juce::dsp::StateVariableTPTFilterType::highpass);

    // These cutoffs go in raw, without designFrequency; reset(), run by prepareToPlay, sets them
    // again through setFilterCutoff.
    highShelfFilter.setCutoffFrequency (getParameter (Param::highpassShelfingFreq));
    secondShelfFilter.setCutoffFrequency (getParameter (Param::secondShelfingFilterFreq));
    diHighpassFilter.setCutoffFrequency (getParameter (Param::diHighpass));

    // Gains start at their levels with no ramp, and the mix takes its dry proportion (default
    // 0.18).
    settleGainsOnParameters();
    mixer.setDryProportion (getParameter (Param::mix));
}

SaturatorModule::~SaturatorModule() = default;

std::pair<float, float> SaturatorModule::cascadeDrivesFor (float saturation) noexcept
{
    // Saturation 1.5 gives drives (1, 0.5) and 0.4 gives (0.4, 0): cascade B takes only the part
    // above 1.
    return {juce::jmin (saturation, 1.0f), saturation > 1.0f ? saturation - 1.0f : 0.0f};
}

void SaturatorModule::settleGainsOnParameters() noexcept
{
    outputGain.setLevelGainWithoutRamp (getParameter (Param::outputGain));
    trimGain.setLevelGainWithoutRamp (getParameter (Param::trim));
    inputMSGain.setLevelGainWithoutRamp (getParameter (Param::inVolMS));
    outputMSGain.setLevelGainWithoutRamp (getParameter (Param::outVolMS));
    highShelfGain.setLevelGainWithoutRamp (getParameter (Param::highpassShelfingGain));
    secondShelfGain.setLevelGainWithoutRamp (getParameter (Param::secondShelfingFilterGain));
}

void SaturatorModule::setFilterCutoff (Filter& filter, double frequencyHz) noexcept
{
    // tan(pi f / fs) has its pole at fs/2: keep every cutoff in the designable range.
    filter.setCutoffFrequency (vela::design::designFrequency (frequencyHz, (double) sampleRate));
}

void SaturatorModule::applyDILowpass() noexcept
{
    // Each DI corner change redesigns the band at the stored sampleRate.
    bandPassDI.setLowPassFrequency (getParameter (Param::diLowpass));
    bandPassDI.updateCoefficients ((double) sampleRate);
}

void SaturatorModule::applyDIHighpass() noexcept
{
    bandPassDI.setHighPassFrequency (getParameter (Param::diHighpass));
    bandPassDI.updateCoefficients ((double) sampleRate);
    // diHighpass also drives the separate rev high-pass, clamped through setFilterCutoff.
    setFilterCutoff (diHighpassFilter, getParameter (Param::diHighpass));
}

void SaturatorModule::applySaturation() noexcept
{
    const auto [a, b] = cascadeDrivesFor (getParameter (Param::saturation));
    cascadeA.setDrive (a);
    cascadeB.setDrive (b);
}

void SaturatorModule::applyHighShelfCutoff() noexcept { setFilterCutoff (highShelfFilter, getParameter (Param::highpassShelfingFreq)); }

void SaturatorModule::applySecondShelfCutoff() noexcept { setFilterCutoff (secondShelfFilter, getParameter (Param::secondShelfingFilterFreq)); }

void SaturatorModule::applyLowpassBypass() noexcept
{
    // Any value other than exactly 0 switches the low-pass on.
    lowpassBypassed = getParameter (Param::lpButton) == 0.0f;
    bandPassDI.setLowPassBypassed (lowpassBypassed);
}

void SaturatorModule::applyHighpassBypass() noexcept
{
    highpassBypassed = getParameter (Param::hpButton) == 0.0f;
    bandPassDI.setHighPassBypassed (highpassBypassed);
}

void SaturatorModule::prepareToPlay (double newSampleRate, int newBlockSize, int channels)
{
    // A rate the host has not given yet would leave every filter undesignable.
    sampleRate = newSampleRate >= 1.0 ? (std::int32_t) newSampleRate : 44100;
    // A block size below 1 becomes 1, so every buffer has room for at least one sample.
    blockSize = juce::jmax (1, newBlockSize);

    // A negative count keeps the current one; 0 is stored, and processBlock then does nothing.
    if (channels >= 0)
        numChannels = channels;

    context.setRateDivisor (1);
    context.setSampleRate ((double) sampleRate);

    // Capacity for the largest block; each block then shrinks them without reallocating.
    const int channelsForBuffers = juce::jmax (1, numChannels);

    for (auto* b : {&midBuffer, &sideBuffer})
    {
        // The mid and side buffers always hold two channels, whatever the channel count.
        b->setSize (2, blockSize, false, false, true);
        b->clear();
    }

    for (auto* b : {&shelfBuffer, &secondShelfBuffer})
    {
        b->setSize (juce::jmax (2, channelsForBuffers), blockSize, false, false, true);
        b->clear();
    }

    dryBuffer.setSize (channelsForBuffers, blockSize, false, false, true);
    dryBuffer.clear();

    // The spec's channel count is at least 1, so the parts are prepared even when numChannels is
    // 0.
    const juce::dsp::ProcessSpec spec{(double) sampleRate, (juce::uint32) blockSize, (juce::uint32) channelsForBuffers};
    mixer.prepareToPlay ((double) sampleRate, blockSize, channelsForBuffers);
    bandPassDI.prepare (spec);

    for (auto* filter : {&highShelfFilter, &secondShelfFilter, &diHighpassFilter})
        filter->prepare (spec);

    for (auto* gain : {&outputGain, &trimGain, &inputMSGain, &outputMSGain, &highShelfGain, &secondShelfGain})
        gain->prepare (spec);

    // reset() applies the settings at the new rate; prepared is set only afterwards, and
    // processBlock returns early until it is true.
    reset();
    prepared = true;
}

void SaturatorModule::reset() noexcept
{
    // The scratch buffers are not cleared: every block fills them before reading them.
    mixer.reset();
    bandPassDI.reset();
    bandPassDI.updateCoefficients ((double) sampleRate);

    for (auto* filter : {&highShelfFilter, &secondShelfFilter, &diHighpassFilter})
        filter->reset();

    // The settings go in afresh, after the filters learnt the rate.
    applySaturation();
    applyHighShelfCutoff();
    applySecondShelfCutoff();
    applyLowpassBypass();
    applyHighpassBypass();
    setFilterCutoff (diHighpassFilter, getParameter (Param::diHighpass));
    cascadeA.setStageMode (0);
    cascadeB.setStageMode (0);

    // Gains jump to their stored levels, dropping any glide in progress.
    settleGainsOnParameters();
}

void SaturatorModule::setParameter (Param p, float newValue) noexcept
{
    // The value is stored first because every apply helper reads it back through getParameter;
    // gain and mix changes then glide rather than jump.
    set (p, newValue);

    // The others are read where they are used, or stored only.
    if (p == Param::diLowpass)
        applyDILowpass();
    else if (p == Param::diHighpass)
        applyDIHighpass();
    else if (p == Param::saturation)
        applySaturation();
    else if (p == Param::outputGain)
        outputGain.setLevelGain (newValue);
    else if (p == Param::trim)
        trimGain.setLevelGain (newValue);
    else if (p == Param::inVolMS)
        inputMSGain.setLevelGain (newValue);
    else if (p == Param::outVolMS)
        outputMSGain.setLevelGain (newValue);
    else if (p == Param::highpassShelfingGain)
        highShelfGain.setLevelGain (newValue);
    else if (p == Param::secondShelfingFilterGain)
        secondShelfGain.setLevelGain (newValue);
    else if (p == Param::highpassShelfingFreq)
        applyHighShelfCutoff();
    else if (p == Param::secondShelfingFilterFreq)
        applySecondShelfCutoff();
    else if (p == Param::mix)
        mixer.setDryProportion (newValue);
    else if (p == Param::lpButton)
        applyLowpassBypass();
    else if (p == Param::hpButton)
        applyHighpassBypass();
}
