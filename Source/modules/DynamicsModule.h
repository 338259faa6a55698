#pragma once

#include "CascadeSaturator.h"
#include "MCompressor.h"
#include "MLimiterFromDynamics.h"
#include "Stk.h"
#include "TPTFilter.h"
#include "dsp/DSPMixer.h"
#include "dsp/MasterGain.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

/** Compressor stage for a block of doubles: input gain and class saturation, parallel
    input shelf/band boosts, a filtered side chain, a feed-forward compressor with soft
    knee, crest-factor automatic times, a cap on the reduction and a vintage colour mode,
    output gain and class saturation, a two-stage clipper, a dry/wet mix and a master gain.

    Threading: parameterChanged() may run on any thread while processBlock() runs on the
    audio thread. It writes atomics only; filter cutoffs and class-saturator drives it
    changes are picked up at the start of the next block. prepareToPlay(), reset() and
    updateFilterFrequencies() must not overlap processBlock().
*/
class DynamicsModule
{
public:
    /** The parameter fields, in table order. */
    enum class Param
    {
        highpass,
        outputGain,
        inputGain,
        mix,
        bypass,
        threshold,
        ratio,
        attackTime,
        releaseTime,
        gainReductionLimit,
        knee,
        inLowpassShelfingGain,
        internalSC,
        compColourState,
        clipperRelease,
        modernVintage,
        inLowpassShelfingFrequency,
        inHighpassShelfingGain,
        inHighpassShelfingFrequency,
        autoRelease,
        autoAttack,
        masterGain,
        inClass,
        outClass,
        lookAhead,
        linkUnlink,
        guiSwitch,
        scLowpassShelfingFrequency,
        scHighpassShelfingFrequency,
        scLowpassShelfingGain,
        scHighpassShelfingGain,
        shelfingFilterSwitch,
        inBandpassOneFreq,
        inBandpassTwoFreq,
        scBandpassOneFreq,
        scBandpassTwoFreq,
        inBandpassOneGain,
        inBandpassTwoGain,
        scBandpassOneGain,
        scBandpassTwoGain,
        inBandpassOneSwitch,
        inBandpassTwoSwitch,
        scBandpassOneSwitch,
        scBandpassTwoSwitch,
        inLowpassBandpassOnOff,
        inHighpassBandpassOnOff,
        scLowpassBandpassOnOff,
        scHighpassBandpassOnOff,
        clipperThreshold,
        count
    };

    static constexpr int numParams = (int) Param::count;

    static const juce::String paramHighpass;
    static const juce::String paramOutputGain;
    static const juce::String paramInputGain;
    static const juce::String paramMix;
    static const juce::String paramBypassButton;
    static const juce::String paramThreshold;
    static const juce::String paramRatio;
    static const juce::String paramAttackTime;
    static const juce::String paramReleaseTime;
    static const juce::String paramGainReductionLimeter;
    static const juce::String paramKnee;
    static const juce::String paramInLowpassShelfingGainSlider;
    static const juce::String paramInternalSCButton;
    static const juce::String paramCompColourStateSlider;
    static const juce::String paramClipperReleaseSlider;
    static const juce::String paramModernVintageButton;
    static const juce::String paramInLowpassShelfingFrequencySlider;
    static const juce::String paramInHighpassShelfingGainSlider;
    static const juce::String paramInHighpassShelfingFrequencySlider;
    static const juce::String paramAutoReleaseButton;
    static const juce::String paramAutoAttackButton;
    static const juce::String paramMasterGain;
    static const juce::String paramInClassSlider;
    static const juce::String paramOutClassSlider;
    static const juce::String paramLookAheadButton;
    static const juce::String paramLinkUnlinkButton;
    static const juce::String paramGuiSwitchButton;
    static const juce::String paramScLowpassShelfingFrequencySlider;
    static const juce::String paramScHighpassShelfingFrequencySlider;
    static const juce::String paramScLowpassShelfingGainSlider;
    static const juce::String paramScHighpassShelfingGainSlider;
    static const juce::String paramShelfingFilterSwitch;
    static const juce::String paramInBandpassOneFreq;
    static const juce::String paramInBandpassTwoFreq;
    static const juce::String paramScBandpassOneFreq;
    static const juce::String paramScBandpassTwoFreq;
    static const juce::String paramInBandpassOneGain;
    static const juce::String paramInBandpassTwoGain;
    static const juce::String paramScBandpassOneGain;
    static const juce::String paramScBandpassTwoGain;
    static const juce::String paramInBandpassOneSwitch;
    static const juce::String paramInBandpassTwoSwitch;
    static const juce::String paramScBandpassOneSwitch;
    static const juce::String paramScBandpassTwoSwitch;
    static const juce::String paramInLowpassBandpassOnOffButton;
    static const juce::String paramInHighpassBandpassOnOffButton;
    static const juce::String paramScLowpassBandpassOnOffButton;
    static const juce::String paramScHighpassBandpassOnOffButton;

    /** The clipper threshold. Its text is empty, so it is matched by identity: pass this
        very object to parameterChanged(); any other string, empty or not, never reaches it. */
    static const juce::String paramClipperSlider;

    /** The nine side-chain and input filters. */
    enum FilterIndex
    {
        scHighpassFilter,
        inLowBandFilter,
        inHighBandFilter,
        inBandOneFilter,
        inBandTwoFilter,
        scLowBandFilter,
        scHighBandFilter,
        scBandOneFilter,
        scBandTwoFilter,
        numFilters
    };

    /** The eight saturators. */
    enum SaturatorIndex
    {
        colourOne,
        colourTwo,
        modernMode,
        vintageMode,
        inClassOne,
        inClassTwo,
        outClassOne,
        outClassTwo,
        numSaturators
    };

    explicit DynamicsModule (int numChannels = 2);
    ~DynamicsModule();

    /** Sizes and clears everything for a rate, block size and channel counts (a negative
        input count keeps the constructor's; the output count defaults to the input's).
        Allocates; never call it while a block runs. */
    void prepareToPlay (double sampleRate, int blockSize, int numInputChannels = -1, int numOutputChannels = -1);

    /** What prepareToPlay leaves for the rate and sizes it was given, without sizing anything:
        filter, compressor, clipper and mixer states cleared, gains and mix at their levels
        without a glide, class drives and compressor times from the fields. The saturators' own
        states carry on, as they do through a preparation. Allocation-free and independent of
        the prepared block size, so the audio thread may run it between blocks. */
    void reset() noexcept;

    /** Sets every filter's cutoff from its frequency field. Not while a block runs. */
    void updateFilterFrequencies() noexcept;

    /** Stores the value of a known identifier and applies what follows from it; an
        unknown identifier (and "schsw") changes nothing. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Processes the block in place. Channels beyond the prepared count pass unchanged. */
    void processBlock (juce::AudioBuffer<double>& buffer) noexcept;

    float getParameter (Param p) const noexcept { return values[(size_t) p].load (std::memory_order_relaxed); }

    /** Sets the compressor's release to factor x the release setting (the processor's drift);
        the setting itself is kept. Any thread. */
    void setCompressorReleaseScale (float factor) noexcept { compressor.setRelease ((double) factor * getParameter (Param::releaseTime) * 1000.0); }

    /** Counts the calls with a known identifier since construction or the last "bypss". */
    int getChangeCounter() const noexcept { return changeCounter.load (std::memory_order_relaxed); }

    /** The compressor's gain on the last sample processed (after the cap, before min (gain, 1)). */
    float getGainReduction() const noexcept { return gainReduction.load (std::memory_order_relaxed); }

    /** True when the cap limited the gain on the last sample processed. */
    bool isLimited() const noexcept { return limitedFlag.load (std::memory_order_relaxed); }

    /** The generator of the vintage jitter (seeded randomly at construction); reseed it for
        repeatable runs while no block runs. */
    juce::Random& getRandom() noexcept { return random; }

    //==============================================================================
    // Read-only views for inspection; call them between blocks.
    const CascadeSaturator& getSaturator (SaturatorIndex index) const noexcept { return saturators[(size_t) index]; }
    double getFilterCutoff (FilterIndex index) const noexcept { return filters[(size_t) index].getCutoffFrequency(); }
    const MCompressor<double>& getCompressor() const noexcept { return compressor; }
    MLimiterFromDynamics<double>& getClipper() noexcept { return clipper; }
    const DSPMixer& getMixer() const noexcept { return mixer; }
    bool isReleaseDoubled() const noexcept { return releaseDoubled; }

private:
    using Filter = vela::TPTFilter<double>;

    static constexpr std::uint32_t pendingInClassDrives = 1u << numFilters;
    static constexpr std::uint32_t pendingOutClassDrives = 1u << (numFilters + 1);

    void set (Param p, float v) noexcept { values[(size_t) p].store (v, std::memory_order_relaxed); }
    bool isOn (Param p) const noexcept { return getParameter (p) != 0.0f; }
    void requestCutoff (FilterIndex index, float frequencyHz) noexcept;
    void applyPending (std::uint32_t which) noexcept;
    void setCutoffNow (FilterIndex index) noexcept;
    CascadeSaturator& saturator (SaturatorIndex index) noexcept { return saturators[(size_t) index]; }
    CascadeSaturator* classSaturator (Param selector) noexcept;

    // DynamicsProcessing.cpp.
    void processChunk (juce::AudioBuffer<double>& buffer) noexcept;
    void processSlot (int slot, juce::AudioBuffer<double>& target, FilterIndex shelf, Param shelfGain, FilterIndex band,
                      Param bandGain, Param onOff, Param useBand) noexcept;
    static void runSaturator (CascadeSaturator* sat, juce::AudioBuffer<double>& buffer) noexcept;

    void recoverFromNonFinite (const juce::AudioBuffer<double>& output) noexcept;

    // DynamicsCompressor.cpp.
    void applyAutomaticTimes (const double* sideChain, int numSamples) noexcept;
    void processCompressor (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>& sideChain) noexcept;
    void updateReleaseDoubling (bool justAboveThreshold) noexcept;

    std::array<std::atomic<float>, (size_t) Param::count> values;
    std::atomic<int> changeCounter{0};
    std::atomic<std::uint32_t> pending{0};
    std::array<std::atomic<float>, numFilters> requestedCutoffs;
    std::atomic<float> inClassDrives[2], outClassDrives[2];

    stk::Stk context;
    std::array<CascadeSaturator, numSaturators> saturators{{CascadeSaturator (context), CascadeSaturator (context),
                                                            CascadeSaturator (context), CascadeSaturator (context),
                                                            CascadeSaturator (context), CascadeSaturator (context),
                                                            CascadeSaturator (context), CascadeSaturator (context)}};
    std::array<Filter, numFilters> filters;
    MasterGain inputGain, outputGain, masterGain;
    MCompressor<double> compressor;
    MLimiterFromDynamics<double> clipper;
    DSPMixer mixer;
    juce::MidiBuffer noMidi;
    juce::AudioBuffer<double> sideChainBuffer, workBuffer, shelfCopy, bandCopy;
    juce::Random random;

    std::atomic<float> gainReduction{0.0f};
    std::atomic<bool> limitedFlag{false};
    std::array<bool, 4> slotWasOn{};
    bool releaseDoubled = false;
    double doubledReleaseMs = 0.0;

    double sampleRate = 44100.0;
    int blockSize = 512, numInputChannels = 2, numOutputChannels = 2;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsModule)
};
