/*
 * Sets up the dynamics module's filters, class and colour saturators, gains, mixer, clipper and
 * compressor, and keeps them in step with its parameters. A parameter value goes into values
 * first. setParameter then either pushes it at once to the part it drives, or leaves it to be read
 * where it is used. Filter cutoffs are stored as given and only fitted to the current rate when
 * applied. prepareToPlay sizes the buffers and prepares each part for the rate, block size and
 * channel count, then calls reset, which reapplies gains, drives, compressor settings and cutoffs
 * from the stored values.
 */
#include "DynamicsModule.h"

#include "DynamicsCurves.h"
#include "dsp/FilterDesign.h"

#include <cmath>

namespace
{
using Param = DynamicsModule::Param;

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
    using Type = juce::dsp::StateVariableTPTFilterType;
    // types[i] goes to filters[i], so this list follows the FilterIndex numbering.
    const Type types[numFilters] = {Type::highpass, Type::lowpass, Type::highpass, Type::bandpass, Type::bandpass,
                                    Type::lowpass, Type::highpass, Type::bandpass, Type::bandpass};

    for (size_t i = 0; i < (size_t) numFilters; ++i)
    {
        filters[i].reset();
        filters[i].setType (types[i]);
        // This is a placeholder set without the rate limit; the reset inside prepareToPlay applies
        // the stored cutoff again for the real rate.
        filters[i].setCutoffFrequency (100.0);
        givenCutoffs[i] = 100.0f;
    }

    const int stageModes[numSaturators] = {0, 1, 1, 0, 1, 0, 1, 0}; // 0: clip cascade, 1: sine stages

    for (size_t i = 0; i < (size_t) numSaturators; ++i)
    {
        saturators[i].setStageMode (stageModes[i]);
        saturators[i].connectInput ("Left In", nullptr);
        saturators[i].connectInput ("Right In", nullptr);
        saturators[i].stkReset();
    }

    // Because no ramp is used, the first block starts at the stored gains instead of gliding
    // toward them.
    inputGain.setLevelGainWithoutRamp (getParameter (Param::inputGain));
    outputGain.setLevelGainWithoutRamp (getParameter (Param::outputGain));
    masterGain.setLevelGainWithoutRamp (getParameter (Param::masterGain));
    mixer.setDryProportion (getParameter (Param::mix));

    compressor.setThresholdDecibels (getParameter (Param::threshold));
    compressor.setRatio (getParameter (Param::ratio));
    compressor.setAttackMs (getParameter (Param::attackTime) * 1000.0);
    compressor.setReleaseMs (getParameter (Param::releaseTime) * 1000.0);

    clipper.setThresholdDecibels (getParameter (Param::clipperThreshold));
    clipper.setReleaseMs (getParameter (Param::clipperRelease));
}

DynamicsModule::~DynamicsModule() = default;

void DynamicsModule::setCutoff (FilterIndex index, float frequencyHz) noexcept
{
    givenCutoffs[(size_t) index] = frequencyHz;
    applyCutoff (index);
}

void DynamicsModule::applyCutoff (FilterIndex index) noexcept
{
    // tan(pi f / fs) has its pole at fs/2: keep every cutoff in the designable range.
    const double hz = givenCutoffs[(size_t) index];
    filters[(size_t) index].setCutoffFrequency (vela::design::designFrequency (hz, sampleRate));
}

void DynamicsModule::updateFilterFrequencies() noexcept
{
    for (const auto& [index, field] : filterFields)
        setCutoff (index, getParameter (field));
}

void DynamicsModule::prepareToPlay (double newSampleRate, int newBlockSize, int inputChannels, int outputChannels)
{
    // A non-positive rate falls back to 44100 Hz, and a block size below 1 becomes 1.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = juce::jmax (1, newBlockSize);

    // A negative count keeps the channel count from before, and the output count defaults to the
    // input count.
    if (inputChannels >= 0)
        numInputChannels = inputChannels;

    numOutputChannels = outputChannels >= 0 ? outputChannels : numInputChannels;
    context.setSampleRate (sampleRate);

    // Using at least one channel means the buffers and the ProcessSpec never have zero channels.
    const int channels = juce::jmax (1, numInputChannels);

    for (auto* b : {&sideChainBuffer, &workBuffer, &shelfCopy, &bandCopy})
    {
        b->setSize (channels, blockSize, false, false, true);
        // setSize is told not to keep the contents here, so clear zeroes the resized buffers.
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

    // reset runs after every prepare, so the cutoffs it applies use the new sampleRate and the
    // compressor settings are set again after compressor.prepare.
    reset();
    prepared = true;
}

void DynamicsModule::reset() noexcept
{
    // The scratch buffers are not cleared: every block fills them before reading them.
    inputGain.setLevelGainWithoutRamp (getParameter (Param::inputGain));
    outputGain.setLevelGainWithoutRamp (getParameter (Param::outputGain));
    masterGain.setLevelGainWithoutRamp (getParameter (Param::masterGain));

    // The class drives set here stand until the next input or output gain above 1.
    const float inDrive = dynamics::preparedClassDrive (getParameter (Param::inputGain));
    // preparedClassDrive gives (v - 1)/2.981, which is 0 at unity gain and about 0.335 at a gain
    // of 2.
    const float outDrive = dynamics::preparedClassDrive (getParameter (Param::outputGain));
    // The colour drives start at 0.01; in vintage mode processCompressor sets them again for every
    // sample.
    saturator (colourOne).setDrive (0.01f);
    saturator (colourTwo).setDrive (0.01f);
    saturator (modernMode).setDrive (0.1f);
    saturator (vintageMode).setDrive (0.08f);
    saturator (inClassOne).setDrive (inDrive);
    saturator (inClassTwo).setDrive (inDrive);
    saturator (outClassOne).setDrive (outDrive);
    saturator (outClassTwo).setDrive (outDrive);

    mixer.reset();
    clipper.reset();

    compressor.reset();
    compressor.setThresholdDecibels (getParameter (Param::threshold));
    compressor.setRatio (getParameter (Param::ratio));
    compressor.setAttackMs (getParameter (Param::attackTime) * 1000.0);
    compressor.setReleaseMs (getParameter (Param::releaseTime) * 1000.0);
    // This is cleared together with the compressor's reset, so updateReleaseDoubling never halves
    // a release it did not double.
    releaseDoubled = false;

    // Each filter keeps the cutoff it was last given, limited to the rate.
    for (size_t i = 0; i < (size_t) numFilters; ++i)
    {
        filters[i].reset();
        applyCutoff ((FilterIndex) i);
    }
}

CascadeSaturator* DynamicsModule::classSaturator (Param selector) noexcept
{
    const float v = getParameter (selector);
    const bool input = selector == Param::inClass;

    // A selector value of 1 picks the first saturator and 2 the second; any other value gives
    // nullptr. Only Param::inClass chooses the input pair; every other selector chooses the output
    // pair.
    if (v == 1.0f)
        return &saturator (input ? inClassOne : outClassOne);

    if (v == 2.0f)
        return &saturator (input ? inClassTwo : outClassTwo);

    return nullptr;
}

void DynamicsModule::setParameter (Param p, float newValue) noexcept
{
    // The value is stored first, so every getParameter below and later reads the new value.
    values.set (p, newValue);

    for (const auto& [index, field] : filterFields)
    {
        if (field == p)
        {
            setCutoff (index, newValue);
            // A filter field changes only its filter's cutoff.
            return;
        }
    }

    // The others are read where they are used (switches, knee, cap, slot gains), or stored only.
    if (p == Param::outputGain)
    {
        outputGain.setLevelGain (newValue);

        // Above unity the output gain also drives the input class saturators.
        if (newValue > 1.0f)
        {
            // With a range of 10^1.2 ≈ 15.85, a gain of 2 gives d = 0.6/14.85 ≈ 0.040 and a clip
            // drive of about 0.003. At or below 1, the drives stay as they were.
            const auto [stage, clip] = dynamics::crossClassDrives (newValue, outputDriveRange);
            saturator (inClassOne).setDrive (stage);
            saturator (inClassTwo).setDrive (clip);
        }
    }
    else if (p == Param::inputGain)
    {
        inputGain.setLevelGain (newValue);

        // And the input gain the output ones.
        if (newValue > 1.0f)
        {
            // Here the range is 10^0.6 ≈ 3.98, so a gain of 2 gives d ≈ 0.201.
            const auto [stage, clip] = dynamics::crossClassDrives (newValue, inputDriveRange);
            saturator (outClassOne).setDrive (stage);
            saturator (outClassTwo).setDrive (clip);
        }
    }
    else if (p == Param::mix)
    {
        mixer.setDryProportion (newValue);
    }
    else if (p == Param::threshold)
    {
        compressor.setThresholdDecibels (newValue);
    }
    else if (p == Param::ratio)
    {
        compressor.setRatio (newValue);
    }
    else if (p == Param::attackTime)
    {
        // Times are stored in seconds and handed to the compressor in milliseconds.
        compressor.setAttackMs (newValue * 1000.0);
    }
    else if (p == Param::releaseTime)
    {
        compressor.setReleaseMs (newValue * 1000.0);
    }
    else if (p == Param::masterGain)
    {
        masterGain.setLevelGain (newValue);
    }
    else if (p == Param::clipperRelease)
    {
        clipper.setReleaseMs (newValue);
    }
    else if (p == Param::clipperThreshold)
    {
        clipper.setThresholdDecibels (newValue);
    }
    else if (p == Param::autoRelease)
    {
        compressor.setAutoRelease (newValue != 0.0f);
        // Switching automatic release on or off puts back the release parameter's time in place of
        // the last automatic one.
        compressor.setReleaseMs (getParameter (Param::releaseTime) * 1000.0);
    }
    else if (p == Param::autoAttack)
    {
        compressor.setAutoAttack (newValue != 0.0f);
        // Switching automatic attack on or off does the same with the attack parameter's time.
        compressor.setAttackMs (getParameter (Param::attackTime) * 1000.0);
    }
}
