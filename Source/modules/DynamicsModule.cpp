#include "DynamicsModule.h"

#include "DynamicsCurves.h"
#include "dsp/FilterDesign.h"

#include <cmath>

const juce::String DynamicsModule::paramHighpass{"hpass"};
const juce::String DynamicsModule::paramOutputGain{"outvol"};
const juce::String DynamicsModule::paramInputGain{"invol"};
const juce::String DynamicsModule::paramMix{"mix"};
const juce::String DynamicsModule::paramBypassButton{"bypss"};
const juce::String DynamicsModule::paramThreshold{"trshld"};
const juce::String DynamicsModule::paramRatio{"ratio"};
const juce::String DynamicsModule::paramAttackTime{"attck"};
const juce::String DynamicsModule::paramReleaseTime{"rls"};
const juce::String DynamicsModule::paramGainReductionLimeter{"gainrl"};
const juce::String DynamicsModule::paramKnee{"knee"};
const juce::String DynamicsModule::paramInLowpassShelfingGainSlider{"inlpshgain"};
const juce::String DynamicsModule::paramInternalSCButton{"scbtn"};
const juce::String DynamicsModule::paramCompColourStateSlider{"color"};
const juce::String DynamicsModule::paramClipperReleaseSlider{"clprs"};
const juce::String DynamicsModule::paramModernVintageButton{"modvin"};
const juce::String DynamicsModule::paramInLowpassShelfingFrequencySlider{"inlpshfreq"};
const juce::String DynamicsModule::paramInHighpassShelfingGainSlider{"inhpshgain"};
const juce::String DynamicsModule::paramInHighpassShelfingFrequencySlider{"inhshfrq"};
const juce::String DynamicsModule::paramAutoReleaseButton{"autorl"};
const juce::String DynamicsModule::paramAutoAttackButton{"autoat"};
const juce::String DynamicsModule::paramMasterGain{"masvol"};
const juce::String DynamicsModule::paramInClassSlider{"inclass"};
const juce::String DynamicsModule::paramOutClassSlider{"outclass"};
const juce::String DynamicsModule::paramLookAheadButton{"lahead"};
const juce::String DynamicsModule::paramLinkUnlinkButton{"link"};
const juce::String DynamicsModule::paramGuiSwitchButton{"guisw"};
const juce::String DynamicsModule::paramScLowpassShelfingFrequencySlider{"sclshelffreq"};
const juce::String DynamicsModule::paramScHighpassShelfingFrequencySlider{"schshelffreq"};
const juce::String DynamicsModule::paramScLowpassShelfingGainSlider{"sclshelfgain"};
const juce::String DynamicsModule::paramScHighpassShelfingGainSlider{"schshelfgain"};
const juce::String DynamicsModule::paramShelfingFilterSwitch{"schsw"};
const juce::String DynamicsModule::paramInBandpassOneFreq{"inbandonefreq"};
const juce::String DynamicsModule::paramInBandpassTwoFreq{"inbandtwofreq"};
const juce::String DynamicsModule::paramScBandpassOneFreq{"scbandonefreq"};
const juce::String DynamicsModule::paramScBandpassTwoFreq{"scbandtwofreq"};
const juce::String DynamicsModule::paramInBandpassOneGain{"inbandonegain"};
const juce::String DynamicsModule::paramInBandpassTwoGain{"inbandTwogain"};
const juce::String DynamicsModule::paramScBandpassOneGain{"scbandonegain"};
const juce::String DynamicsModule::paramScBandpassTwoGain{"scbandTwogain"};
const juce::String DynamicsModule::paramInBandpassOneSwitch{"inbandsw1"};
const juce::String DynamicsModule::paramInBandpassTwoSwitch{"inbandsw2"};
const juce::String DynamicsModule::paramScBandpassOneSwitch{"scbandsw1"};
const juce::String DynamicsModule::paramScBandpassTwoSwitch{"scbandsw2"};
const juce::String DynamicsModule::paramInLowpassBandpassOnOffButton{"inlpbpbtn"};
const juce::String DynamicsModule::paramInHighpassBandpassOnOffButton{"inhpbpbtn"};
const juce::String DynamicsModule::paramScLowpassBandpassOnOffButton{"sclpbpbtn"};
const juce::String DynamicsModule::paramScHighpassBandpassOnOffButton{"schpbpbtn"};
const juce::String DynamicsModule::paramClipperSlider{};

namespace
{
using Param = DynamicsModule::Param;

struct Entry
{
    const juce::String* id;
    Param param;
};

// Every identifier matched by text, in table order; the clipper threshold is matched apart.
const std::array<Entry, (size_t) Param::count - 1>& entries()
{
    static const std::array<Entry, (size_t) Param::count - 1> table{{
        {&DynamicsModule::paramHighpass, Param::highpass},
        {&DynamicsModule::paramOutputGain, Param::outputGain},
        {&DynamicsModule::paramInputGain, Param::inputGain},
        {&DynamicsModule::paramMix, Param::mix},
        {&DynamicsModule::paramBypassButton, Param::bypass},
        {&DynamicsModule::paramThreshold, Param::threshold},
        {&DynamicsModule::paramRatio, Param::ratio},
        {&DynamicsModule::paramAttackTime, Param::attackTime},
        {&DynamicsModule::paramReleaseTime, Param::releaseTime},
        {&DynamicsModule::paramGainReductionLimeter, Param::gainReductionLimit},
        {&DynamicsModule::paramKnee, Param::knee},
        {&DynamicsModule::paramInLowpassShelfingGainSlider, Param::inLowpassShelfingGain},
        {&DynamicsModule::paramInternalSCButton, Param::internalSC},
        {&DynamicsModule::paramCompColourStateSlider, Param::compColourState},
        {&DynamicsModule::paramClipperReleaseSlider, Param::clipperRelease},
        {&DynamicsModule::paramModernVintageButton, Param::modernVintage},
        {&DynamicsModule::paramInLowpassShelfingFrequencySlider, Param::inLowpassShelfingFrequency},
        {&DynamicsModule::paramInHighpassShelfingGainSlider, Param::inHighpassShelfingGain},
        {&DynamicsModule::paramInHighpassShelfingFrequencySlider, Param::inHighpassShelfingFrequency},
        {&DynamicsModule::paramAutoReleaseButton, Param::autoRelease},
        {&DynamicsModule::paramAutoAttackButton, Param::autoAttack},
        {&DynamicsModule::paramMasterGain, Param::masterGain},
        {&DynamicsModule::paramInClassSlider, Param::inClass},
        {&DynamicsModule::paramOutClassSlider, Param::outClass},
        {&DynamicsModule::paramLookAheadButton, Param::lookAhead},
        {&DynamicsModule::paramLinkUnlinkButton, Param::linkUnlink},
        {&DynamicsModule::paramGuiSwitchButton, Param::guiSwitch},
        {&DynamicsModule::paramScLowpassShelfingFrequencySlider, Param::scLowpassShelfingFrequency},
        {&DynamicsModule::paramScHighpassShelfingFrequencySlider, Param::scHighpassShelfingFrequency},
        {&DynamicsModule::paramScLowpassShelfingGainSlider, Param::scLowpassShelfingGain},
        {&DynamicsModule::paramScHighpassShelfingGainSlider, Param::scHighpassShelfingGain},
        {&DynamicsModule::paramShelfingFilterSwitch, Param::shelfingFilterSwitch},
        {&DynamicsModule::paramInBandpassOneFreq, Param::inBandpassOneFreq},
        {&DynamicsModule::paramInBandpassTwoFreq, Param::inBandpassTwoFreq},
        {&DynamicsModule::paramScBandpassOneFreq, Param::scBandpassOneFreq},
        {&DynamicsModule::paramScBandpassTwoFreq, Param::scBandpassTwoFreq},
        {&DynamicsModule::paramInBandpassOneGain, Param::inBandpassOneGain},
        {&DynamicsModule::paramInBandpassTwoGain, Param::inBandpassTwoGain},
        {&DynamicsModule::paramScBandpassOneGain, Param::scBandpassOneGain},
        {&DynamicsModule::paramScBandpassTwoGain, Param::scBandpassTwoGain},
        {&DynamicsModule::paramInBandpassOneSwitch, Param::inBandpassOneSwitch},
        {&DynamicsModule::paramInBandpassTwoSwitch, Param::inBandpassTwoSwitch},
        {&DynamicsModule::paramScBandpassOneSwitch, Param::scBandpassOneSwitch},
        {&DynamicsModule::paramScBandpassTwoSwitch, Param::scBandpassTwoSwitch},
        {&DynamicsModule::paramInLowpassBandpassOnOffButton, Param::inLowpassBandpassOnOff},
        {&DynamicsModule::paramInHighpassBandpassOnOffButton, Param::inHighpassBandpassOnOff},
        {&DynamicsModule::paramScLowpassBandpassOnOffButton, Param::scLowpassBandpassOnOff},
        {&DynamicsModule::paramScHighpassBandpassOnOffButton, Param::scHighpassBandpassOnOff},
    }};
    return table;
}

// The field each filter's cutoff comes from, in the order updateFilterFrequencies() applies them.
constexpr std::array<std::pair<DynamicsModule::FilterIndex, Param>, DynamicsModule::numFilters> filterFields{{
    {DynamicsModule::scHighpassFilter, Param::highpass},
    {DynamicsModule::inLowBandFilter, Param::inLowpassShelfingFrequency},
    {DynamicsModule::inHighBandFilter, Param::inHighpassShelfingFrequency},
    {DynamicsModule::scLowBandFilter, Param::scLowpassShelfingFrequency},
    {DynamicsModule::scHighBandFilter, Param::scHighpassShelfingFrequency},
    {DynamicsModule::inBandOneFilter, Param::inBandpassOneFreq},
    {DynamicsModule::inBandTwoFilter, Param::inBandpassTwoFreq},
    {DynamicsModule::scBandOneFilter, Param::scBandpassOneFreq},
    {DynamicsModule::scBandTwoFilter, Param::scBandpassTwoFreq},
}};

// The gain range the output gain's crosswise drives are scaled to: +24 dB.
const double outputDriveRange = std::pow (10.0, 1.2);
// The input gain's: +12 dB.
const double inputDriveRange = std::pow (10.0, 0.6);
} // namespace

DynamicsModule::DynamicsModule (int numChannels)
    : numInputChannels (juce::jmax (0, numChannels))
    , numOutputChannels (juce::jmax (0, numChannels))
{
    for (auto& v : values)
        v.store (0.0f, std::memory_order_relaxed);

    const float smallestBoost = std::pow (10.0f, 0.0005f);
    const std::pair<Param, float> defaults[] = {
        {Param::highpass, 0.5f},
        {Param::outputGain, smallestBoost},
        {Param::inputGain, 1.0f},
        {Param::ratio, 1.0f},
        {Param::attackTime, 5.0f},
        {Param::releaseTime, 5.0f},
        {Param::gainReductionLimit, 50.0f},
        {Param::clipperRelease, 1.0f},
        {Param::inLowpassShelfingFrequency, 45.0f},
        {Param::inHighpassShelfingGain, 1.0f},
        {Param::inHighpassShelfingFrequency, 9000.0f},
        {Param::masterGain, smallestBoost},
        {Param::scLowpassShelfingFrequency, 20000.0f},
        {Param::scHighpassShelfingFrequency, 30.0f},
        {Param::inBandpassOneFreq, 100.0f},
        {Param::inBandpassTwoFreq, 100.0f},
        {Param::scBandpassOneFreq, 100.0f},
        {Param::scBandpassTwoFreq, 100.0f},
    };

    for (const auto& [p, v] : defaults)
        set (p, v);

    for (auto& d : inClassDrives)
        d.store (0.0f, std::memory_order_relaxed);

    for (auto& d : outClassDrives)
        d.store (0.0f, std::memory_order_relaxed);

    using Type = juce::dsp::StateVariableTPTFilterType;
    const Type types[numFilters] = {Type::highpass, Type::lowpass, Type::highpass, Type::bandpass, Type::bandpass,
                                    Type::lowpass, Type::highpass, Type::bandpass, Type::bandpass};

    for (size_t i = 0; i < (size_t) numFilters; ++i)
    {
        filters[i].reset();
        filters[i].setType (types[i]);
        filters[i].setCutoffFrequency (100.0);
        requestedCutoffs[i].store (100.0f, std::memory_order_relaxed);
    }

    const int stageModes[numSaturators] = {0, 1, 1, 0, 1, 0, 1, 0}; // 0: clip cascade, 1: sine stages

    for (size_t i = 0; i < (size_t) numSaturators; ++i)
    {
        saturators[i].setStageMode (stageModes[i]);
        saturators[i].connectInput ("Left In", nullptr);
        saturators[i].connectInput ("Right In", nullptr);
        saturators[i].stkReset();
    }

    inputGain.setLevelWithoutRamp (getParameter (Param::inputGain));
    outputGain.setLevelWithoutRamp (getParameter (Param::outputGain));
    masterGain.setLevelWithoutRamp (getParameter (Param::masterGain));
    mixer.setMix (getParameter (Param::mix));

    compressor.setThreshold (getParameter (Param::threshold));
    compressor.setRatio (getParameter (Param::ratio));
    compressor.setAttack (getParameter (Param::attackTime) * 1000.0);
    compressor.setRelease (getParameter (Param::releaseTime) * 1000.0);

    clipper.setThreshold (getParameter (Param::clipperThreshold));
    clipper.setRelease (getParameter (Param::clipperRelease));
    clipper.update();
}

DynamicsModule::~DynamicsModule() = default;

void DynamicsModule::requestCutoff (FilterIndex index, float frequencyHz) noexcept
{
    requestedCutoffs[(size_t) index].store (frequencyHz, std::memory_order_relaxed);
    pending.fetch_or (1u << index, std::memory_order_release);
}

void DynamicsModule::setCutoffNow (FilterIndex index) noexcept
{
    // tan(pi f / fs) has its pole at fs/2: keep every cutoff in the designable range.
    const double hz = requestedCutoffs[(size_t) index].load (std::memory_order_relaxed);
    filters[(size_t) index].setCutoffFrequency (vela::design::designFrequency (hz, sampleRate));
}

void DynamicsModule::applyPending (std::uint32_t which) noexcept
{
    for (int i = 0; i < numFilters; ++i)
        if ((which & (1u << i)) != 0)
            setCutoffNow ((FilterIndex) i);

    if ((which & pendingInClassDrives) != 0)
    {
        saturator (inClassOne).setDrive (inClassDrives[0].load (std::memory_order_relaxed));
        saturator (inClassTwo).setDrive (inClassDrives[1].load (std::memory_order_relaxed));
    }

    if ((which & pendingOutClassDrives) != 0)
    {
        saturator (outClassOne).setDrive (outClassDrives[0].load (std::memory_order_relaxed));
        saturator (outClassTwo).setDrive (outClassDrives[1].load (std::memory_order_relaxed));
    }
}

void DynamicsModule::updateFilterFrequencies() noexcept
{
    for (const auto& [index, field] : filterFields)
    {
        requestedCutoffs[(size_t) index].store (getParameter (field), std::memory_order_relaxed);
        setCutoffNow (index);
    }
}

void DynamicsModule::prepareToPlay (double newSampleRate, int newBlockSize, int inputChannels, int outputChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = juce::jmax (1, newBlockSize);

    if (inputChannels >= 0)
        numInputChannels = inputChannels;

    numOutputChannels = outputChannels >= 0 ? outputChannels : numInputChannels;
    context.setSampleRate (sampleRate);

    const int channels = juce::jmax (1, numInputChannels);

    for (auto* b : {&sideChainBuffer, &workBuffer, &shelfCopy, &bandCopy})
    {
        b->setSize (channels, blockSize, false, false, true);
        b->clear();
    }

    mixer.prepareToPlay (sampleRate, blockSize, channels);

    const juce::dsp::ProcessSpec spec{sampleRate, (juce::uint32) blockSize, (juce::uint32) channels};
    clipper.prepare (spec);
    compressor.prepare (spec);

    for (auto& filter : filters)
        filter.prepare (spec);

    for (auto* gain : {&inputGain, &outputGain, &masterGain})
        gain->prepare (spec);

    reset();
    prepared = true;
}

void DynamicsModule::reset() noexcept
{
    // The scratch buffers are not cleared: every block fills them before reading them.
    inputGain.setLevelWithoutRamp (getParameter (Param::inputGain));
    outputGain.setLevelWithoutRamp (getParameter (Param::outputGain));
    masterGain.setLevelWithoutRamp (getParameter (Param::masterGain));

    // The class drives set here stand until the next "invol" or "outvol" call.
    pending.fetch_and (~(pendingInClassDrives | pendingOutClassDrives), std::memory_order_acquire);
    const float inDrive = dynamics::preparedClassDrive (getParameter (Param::inputGain));
    const float outDrive = dynamics::preparedClassDrive (getParameter (Param::outputGain));
    saturator (colourOne).setDrive (0.01f);
    saturator (colourTwo).setDrive (0.01f);
    saturator (modernMode).setDrive (0.1f);
    saturator (vintageMode).setDrive (0.08f);
    saturator (inClassOne).setDrive (inDrive);
    saturator (inClassTwo).setDrive (inDrive);
    saturator (outClassOne).setDrive (outDrive);
    saturator (outClassTwo).setDrive (outDrive);

    mixer.reset();
    clipper.update();
    clipper.reset();

    compressor.reset();
    compressor.setThreshold (getParameter (Param::threshold));
    compressor.setRatio (getParameter (Param::ratio));
    compressor.setAttack (getParameter (Param::attackTime) * 1000.0);
    compressor.setRelease (getParameter (Param::releaseTime) * 1000.0);
    releaseDoubled = false;

    // Each filter keeps the cutoff it was last given, limited to the rate.
    pending.fetch_and (~((1u << numFilters) - 1u), std::memory_order_acquire);

    for (size_t i = 0; i < (size_t) numFilters; ++i)
    {
        filters[i].reset();
        setCutoffNow ((FilterIndex) i);
    }
}

CascadeSaturator* DynamicsModule::classSaturator (Param selector) noexcept
{
    const float v = getParameter (selector);
    const bool input = selector == Param::inClass;

    if (v == 1.0f)
        return &saturator (input ? inClassOne : outClassOne);

    if (v == 2.0f)
        return &saturator (input ? inClassTwo : outClassTwo);

    return nullptr;
}

void DynamicsModule::parameterChanged (const juce::String& parameterID, float newValue)
{
    Param p = Param::count;

    for (const auto& e : entries())
    {
        if (*e.id == parameterID)
        {
            p = e.param;
            break;
        }
    }

    if (&parameterID == &paramClipperSlider)
        p = Param::clipperThreshold;

    // "schsw" is known but handled nowhere: it changes nothing, not even the counter.
    if (p == Param::count || p == Param::shelfingFilterSwitch)
        return;

    set (p, newValue);

    if (p == Param::bypass)
    {
        changeCounter.store (0, std::memory_order_relaxed);
        return;
    }

    changeCounter.fetch_add (1, std::memory_order_relaxed);

    for (const auto& [index, field] : filterFields)
    {
        if (field == p)
        {
            requestCutoff (index, newValue);
            return;
        }
    }

    if (p == Param::outputGain)
    {
        outputGain.setLevel (newValue);

        if (newValue > 1.0f)
        {
            const auto [stage, clip] = dynamics::crossClassDrives (newValue, outputDriveRange);
            inClassDrives[0].store (stage, std::memory_order_relaxed);
            inClassDrives[1].store (clip, std::memory_order_relaxed);
            pending.fetch_or (pendingInClassDrives, std::memory_order_release);
        }
    }
    else if (p == Param::inputGain)
    {
        inputGain.setLevel (newValue);

        if (newValue > 1.0f)
        {
            const auto [stage, clip] = dynamics::crossClassDrives (newValue, inputDriveRange);
            outClassDrives[0].store (stage, std::memory_order_relaxed);
            outClassDrives[1].store (clip, std::memory_order_relaxed);
            pending.fetch_or (pendingOutClassDrives, std::memory_order_release);
        }
    }
    else if (p == Param::mix)
    {
        mixer.setMix (newValue);
    }
    else if (p == Param::threshold)
    {
        compressor.setThreshold (newValue);
    }
    else if (p == Param::ratio)
    {
        compressor.setRatio (newValue);
    }
    else if (p == Param::attackTime)
    {
        compressor.setAttack (newValue * 1000.0);
    }
    else if (p == Param::releaseTime)
    {
        compressor.setRelease (newValue * 1000.0);
    }
    else if (p == Param::masterGain)
    {
        masterGain.setLevel (newValue);
    }
    else if (p == Param::clipperRelease)
    {
        clipper.setRelease (newValue);
        clipper.update();
    }
    else if (p == Param::clipperThreshold)
    {
        clipper.setThreshold (newValue);
        clipper.update();
    }
    else if (p == Param::autoRelease)
    {
        compressor.setAutoRelease (newValue != 0.0f);
        compressor.setRelease (getParameter (Param::releaseTime) * 1000.0);
    }
    else if (p == Param::autoAttack)
    {
        compressor.setAutoAttack (newValue != 0.0f);
        compressor.setAttack (getParameter (Param::attackTime) * 1000.0);
    }
}
