#include "SaturatorModule.h"

#include "dsp/FilterDesign.h"

#include <cmath>

const juce::String SaturatorModule::paramGuiSwitchButton{"guisw"};
const juce::String SaturatorModule::paramDILowpassSlider{"dilp"};
const juce::String SaturatorModule::paramDIHighpassSlider{"dihp"};
const juce::String SaturatorModule::paramSaturation{"classAB"};
const juce::String SaturatorModule::paramOutputGain{"outvol"};
const juce::String SaturatorModule::paramLowpassShelfingGain{"lpgain"};
const juce::String SaturatorModule::paramLowpassShelfingFreq{"lpfreq"};
const juce::String SaturatorModule::paramHighpassShelfingGain{"hpgain"};
const juce::String SaturatorModule::paramHighpassShelfingFreq{"hpfreq"};
const juce::String SaturatorModule::paramMidSideSlider{"midside"};
const juce::String SaturatorModule::paramLowShelfButton{"lshbtn"};
const juce::String SaturatorModule::paramHighShelfButton{"hshbtn"};
const juce::String SaturatorModule::paramSecondShelfingFilterButton{"sechpbtn"};
const juce::String SaturatorModule::paramSecondShelfingFilterFreq{"sechpfreq"};
const juce::String SaturatorModule::paramSecondShelfingFilterGain{"sechpgain"};
const juce::String SaturatorModule::paramMixKnob{"mix"};
const juce::String SaturatorModule::paramPhaseFlipButton{"phase"};
const juce::String SaturatorModule::paramIsolateButton{"isobtn"};
const juce::String SaturatorModule::paramTrimSlider{"trim"};
const juce::String SaturatorModule::paramRevButton{"revbtn"};
const juce::String SaturatorModule::paramSatOrderButton{"satorder"};
const juce::String SaturatorModule::paramLpButton{"lpbtn"};
const juce::String SaturatorModule::paramHpButton{"hpbtn"};
const juce::String SaturatorModule::paramInputSatLogic{"insatlog"};
const juce::String SaturatorModule::paramApplyGCCToOutButton{"gcc"};
const juce::String SaturatorModule::paramRmsPeakSwitchOfMeter{"peakrmssw"};
const juce::String SaturatorModule::paramInVolMSKnob{"trimraw"};
const juce::String SaturatorModule::paramOutVolMSKnob{"outvolms"};
const juce::String SaturatorModule::paramInVolMSButton{"involmsbtn"};
const juce::String SaturatorModule::paramOutVolMSButton{"outvolmsbtn"};
const juce::String SaturatorModule::paramMixMSButton{"mixms"};
const juce::String SaturatorModule::paramCompatibilityButton{"compbtn"};
const juce::String SaturatorModule::paramGlobalResetButton{"glreset"};

const juce::String SaturatorModule::paramHardoverButton{"hardover"};
const juce::String SaturatorModule::paramFilterRandButton{"filterrnd"};
const juce::String SaturatorModule::paramOverSamplingSlider{"oversamp"};
const juce::String SaturatorModule::paramTempPresetAButton{"tempa"};
const juce::String SaturatorModule::paramTempPresetBButton{"tempb"};
const juce::String SaturatorModule::paramArrowButton{"arrow"};
const juce::String SaturatorModule::paramOversamplingButton{"oversample"};
const juce::String SaturatorModule::paramOversamplingTypeSlider{"oversampletype"};

namespace
{
using Param = SaturatorModule::Param;

// The identifier of each field, in field order; the unnamed field has none.
const std::array<const juce::String*, (size_t) Param::count>& identifiers()
{
    static const std::array<const juce::String*, (size_t) Param::count> ids{
        &SaturatorModule::paramGuiSwitchButton,
        &SaturatorModule::paramDILowpassSlider,
        &SaturatorModule::paramDIHighpassSlider,
        &SaturatorModule::paramSaturation,
        &SaturatorModule::paramOutputGain,
        &SaturatorModule::paramLowpassShelfingGain,
        &SaturatorModule::paramLowpassShelfingFreq,
        &SaturatorModule::paramHighpassShelfingGain,
        &SaturatorModule::paramHighpassShelfingFreq,
        &SaturatorModule::paramMidSideSlider,
        &SaturatorModule::paramLowShelfButton,
        &SaturatorModule::paramHighShelfButton,
        nullptr,
        &SaturatorModule::paramSecondShelfingFilterButton,
        &SaturatorModule::paramSecondShelfingFilterFreq,
        &SaturatorModule::paramSecondShelfingFilterGain,
        &SaturatorModule::paramMixKnob,
        &SaturatorModule::paramPhaseFlipButton,
        &SaturatorModule::paramIsolateButton,
        &SaturatorModule::paramTrimSlider,
        &SaturatorModule::paramRevButton,
        &SaturatorModule::paramSatOrderButton,
        &SaturatorModule::paramLpButton,
        &SaturatorModule::paramHpButton,
        &SaturatorModule::paramInputSatLogic,
        &SaturatorModule::paramApplyGCCToOutButton,
        &SaturatorModule::paramRmsPeakSwitchOfMeter,
        &SaturatorModule::paramInVolMSKnob,
        &SaturatorModule::paramOutVolMSKnob,
        &SaturatorModule::paramInVolMSButton,
        &SaturatorModule::paramOutVolMSButton,
        &SaturatorModule::paramMixMSButton,
        &SaturatorModule::paramCompatibilityButton,
        &SaturatorModule::paramGlobalResetButton,
    };
    return ids;
}

// Shelf gains are levels between -9.5 dB and +3 dB: g(x) = 10^-0.95 + (10^0.3 - 10^-0.95) x / 10.
float shelfGainAt (float x) noexcept
{
    const float low = std::pow (10.0f, -0.95f);
    return ((std::pow (10.0f, 0.3f) - low) * x) / 10.0f + low;
}
} // namespace

SaturatorModule::SaturatorModule (int channels, int, int)
    : numChannels (juce::jmax (0, channels))
{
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

    for (auto& v : values)
        v.store (0.0f, std::memory_order_relaxed);

    for (const auto& [p, v] : defaults)
        set (p, v);

    cascadeA.setStageMode (0);
    cascadeB.setStageMode (0);
    applySettings (pendingSaturation | pendingLowpassBypass | pendingHighpassBypass);

    for (auto* filter : {&highShelfFilter, &secondShelfFilter, &diHighpassFilter})
        filter->setType (juce::dsp::StateVariableTPTFilterType::highpass);

    highShelfFilter.setCutoffFrequency (getParameter (Param::highpassShelfingFreq));
    secondShelfFilter.setCutoffFrequency (getParameter (Param::secondShelfingFilterFreq));
    diHighpassFilter.setCutoffFrequency (getParameter (Param::diHighpass));

    settleGainsOnParameters();
    mixer.setMix (getParameter (Param::mix));
}

SaturatorModule::~SaturatorModule() = default;

std::pair<float, float> SaturatorModule::cascadeDrivesFor (float saturation) noexcept
{
    return {juce::jmin (saturation, 1.0f), saturation > 1.0f ? saturation - 1.0f : 0.0f};
}

void SaturatorModule::settleGainsOnParameters() noexcept
{
    outputGain.setLevelWithoutRamp (getParameter (Param::outputGain));
    trimGain.setLevelWithoutRamp (getParameter (Param::trim));
    inputMSGain.setLevelWithoutRamp (getParameter (Param::inVolMS));
    outputMSGain.setLevelWithoutRamp (getParameter (Param::outVolMS));
    highShelfGain.setLevelWithoutRamp (getParameter (Param::highpassShelfingGain));
    secondShelfGain.setLevelWithoutRamp (getParameter (Param::secondShelfingFilterGain));
}

void SaturatorModule::setFilterCutoff (Filter& filter, double frequencyHz) noexcept
{
    // tan(pi f / fs) has its pole at fs/2: keep every cutoff in the designable range.
    filter.setCutoffFrequency (vela::design::designFrequency (frequencyHz, (double) sampleRate));
}

void SaturatorModule::applySettings (std::uint32_t which) noexcept
{
    if ((which & pendingDILowpass) != 0)
    {
        bandPassDI.setLowPassFrequency (getParameter (Param::diLowpass));
        bandPassDI.updateCoefficients ((double) sampleRate);
    }

    if ((which & pendingDIHighpass) != 0)
    {
        bandPassDI.setHighPassFrequency (getParameter (Param::diHighpass));
        bandPassDI.updateCoefficients ((double) sampleRate);
        setFilterCutoff (diHighpassFilter, getParameter (Param::diHighpass));
    }

    if ((which & pendingSaturation) != 0)
    {
        const auto [a, b] = cascadeDrivesFor (getParameter (Param::saturation));
        cascadeA.setDrive (a);
        cascadeB.setDrive (b);
    }

    if ((which & pendingHighShelfCutoff) != 0)
        setFilterCutoff (highShelfFilter, getParameter (Param::highpassShelfingFreq));

    if ((which & pendingSecondShelfCutoff) != 0)
        setFilterCutoff (secondShelfFilter, getParameter (Param::secondShelfingFilterFreq));

    if ((which & pendingLowpassBypass) != 0)
    {
        lowpassBypassed = getParameter (Param::lpButton) == 0.0f;
        bandPassDI.setLowPassBypassed (lowpassBypassed);
    }

    if ((which & pendingHighpassBypass) != 0)
    {
        highpassBypassed = getParameter (Param::hpButton) == 0.0f;
        bandPassDI.setHighPassBypassed (highpassBypassed);
    }
}

void SaturatorModule::prepareToPlay (double newSampleRate, int newBlockSize, int channels, int)
{
    // A rate the host has not given yet would leave every filter undesignable.
    sampleRate = newSampleRate >= 1.0 ? (std::int32_t) newSampleRate : 44100;
    blockSize = juce::jmax (1, newBlockSize);

    if (channels >= 0)
        numChannels = channels;

    context.setRateDivisor (1);
    context.setSampleRate ((double) sampleRate);

    // Capacity for the largest block; each block then shrinks them without reallocating.
    const int channelsForBuffers = juce::jmax (1, numChannels);

    for (auto* b : {&midBuffer, &sideBuffer})
    {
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

    const juce::dsp::ProcessSpec spec{(double) sampleRate, (juce::uint32) blockSize, (juce::uint32) channelsForBuffers};
    mixer.prepareToPlay ((double) sampleRate, blockSize, channelsForBuffers);
    bandPassDI.prepare (spec);

    for (auto* filter : {&highShelfFilter, &secondShelfFilter, &diHighpassFilter})
        filter->prepare (spec);

    for (auto* gain : {&outputGain, &trimGain, &inputMSGain, &outputMSGain, &highShelfGain, &secondShelfGain})
        gain->prepare (spec);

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

    // Settings still waiting for a block are applied here, after the filters learnt the rate.
    applySettings (pending.exchange (0, std::memory_order_acquire) | pendingHighShelfCutoff | pendingSecondShelfCutoff | pendingLowpassBypass | pendingHighpassBypass | pendingSaturation);
    setFilterCutoff (diHighpassFilter, getParameter (Param::diHighpass));
    cascadeA.setStageMode (0);
    cascadeB.setStageMode (0);

    settleGainsOnParameters();
}

void SaturatorModule::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = identifiers();
    int index = -1;

    for (int i = 0; i < numParams; ++i)
    {
        if (ids[(size_t) i] != nullptr && *ids[(size_t) i] == parameterID)
        {
            index = i;
            break;
        }
    }

    if (index < 0)
        return;

    const auto p = (Param) index;
    set (p, newValue);

    const auto defer = [this] (std::uint32_t bits)
    { pending.fetch_or (bits, std::memory_order_release); };

    if (p == Param::diLowpass)
        defer (pendingDILowpass);
    else if (p == Param::diHighpass)
        defer (pendingDIHighpass);
    else if (p == Param::saturation)
        defer (pendingSaturation);
    else if (p == Param::outputGain)
        outputGain.setLevel (newValue);
    else if (p == Param::trim)
        trimGain.setLevel (newValue);
    else if (p == Param::inVolMS)
        inputMSGain.setLevel (newValue);
    else if (p == Param::outVolMS)
        outputMSGain.setLevel (newValue);
    else if (p == Param::highpassShelfingGain)
        highShelfGain.setLevel (newValue);
    else if (p == Param::secondShelfingFilterGain)
        secondShelfGain.setLevel (newValue);
    else if (p == Param::highpassShelfingFreq)
        defer (pendingHighShelfCutoff);
    else if (p == Param::secondShelfingFilterFreq)
        defer (pendingSecondShelfCutoff);
    else if (p == Param::mix)
        mixer.setMix (newValue);
    else if (p == Param::lpButton)
        defer (pendingLowpassBypass);
    else if (p == Param::hpButton)
        defer (pendingHighpassBypass);
}
