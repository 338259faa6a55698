#pragma once

#include "BandPassDI.h"
#include "CascadeSaturator.h"
#include "Stk.h"
#include "TPTFilter.h"
#include "dsp/DSPMixer.h"
#include "dsp/MasterGain.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

/** Drive stage for a block of doubles: input trim, optional mid/side treatment, two
    cascade saturators in series, a DI band with parallel high shelves and a slow random
    drift, output gain, and a dry/wet mix. It runs at the rate it is given: the engine
    oversamples around it where it needs to, so the module has no oversampling of its own.

    Threading: parameterChanged() may run on any thread while processBlock() runs on
    the audio thread. It only writes atomics; filter cutoffs, cascade drives and bypass
    flags it changes are picked up at the start of the next block. prepareToPlay() and
    reset() must not overlap processBlock().
*/
class SaturatorModule
{
public:
    /** Milliseconds since some fixed point; wraps like juce::Time::getMillisecondCounter(). */
    using MillisecondClock = std::function<juce::uint32()>;

    /** The parameter fields, in table order. */
    enum class Param
    {
        guiSwitch,
        diLowpass,
        diHighpass,
        saturation,
        outputGain,
        lowpassShelfingGain,
        lowpassShelfingFreq,
        highpassShelfingGain,
        highpassShelfingFreq,
        midSide,
        lowShelfButton,
        highShelfButton,
        unnamed, // a stored field that no identifier reaches
        secondShelfingFilterButton,
        secondShelfingFilterFreq,
        secondShelfingFilterGain,
        mix,
        phaseFlip,
        isolate,
        trim,
        rev,
        satOrder,
        lpButton,
        hpButton,
        inputSatLogic,
        applyGCCToOut,
        rmsPeakSwitchOfMeter,
        inVolMS,
        outVolMS,
        inVolMSButton,
        outVolMSButton,
        mixMS,
        compatibility,
        globalReset,
        count
    };

    static constexpr int numParams = (int) Param::count;

    // Identifiers accepted by parameterChanged().
    static const juce::String paramGuiSwitchButton;
    static const juce::String paramDILowpassSlider;
    static const juce::String paramDIHighpassSlider;
    static const juce::String paramSaturation;
    static const juce::String paramOutputGain;
    static const juce::String paramLowpassShelfingGain;
    static const juce::String paramLowpassShelfingFreq;
    static const juce::String paramHighpassShelfingGain;
    static const juce::String paramHighpassShelfingFreq;
    static const juce::String paramMidSideSlider;
    static const juce::String paramLowShelfButton;
    static const juce::String paramHighShelfButton;
    static const juce::String paramSecondShelfingFilterButton;
    static const juce::String paramSecondShelfingFilterFreq;
    static const juce::String paramSecondShelfingFilterGain;
    static const juce::String paramMixKnob;
    static const juce::String paramPhaseFlipButton;
    static const juce::String paramIsolateButton;
    static const juce::String paramTrimSlider;
    static const juce::String paramRevButton;
    static const juce::String paramSatOrderButton;
    static const juce::String paramLpButton;
    static const juce::String paramHpButton;
    static const juce::String paramInputSatLogic;
    static const juce::String paramApplyGCCToOutButton;
    static const juce::String paramRmsPeakSwitchOfMeter;
    static const juce::String paramInVolMSKnob;
    static const juce::String paramOutVolMSKnob;
    static const juce::String paramInVolMSButton;
    static const juce::String paramOutVolMSButton;
    static const juce::String paramMixMSButton;
    static const juce::String paramCompatibilityButton;
    static const juce::String paramGlobalResetButton;

    // Identifiers with neither a field nor a handler: parameterChanged() ignores them. The two
    // oversampling switches are among them: the module runs at the rate it is given.
    static const juce::String paramHardoverButton;
    static const juce::String paramFilterRandButton;
    static const juce::String paramOverSamplingSlider;
    static const juce::String paramTempPresetAButton;
    static const juce::String paramTempPresetBButton;
    static const juce::String paramArrowButton;
    static const juce::String paramOversamplingButton;
    static const juce::String paramOversamplingTypeSlider;

    /** The last two integers are not used. */
    explicit SaturatorModule (int numChannels, int = 0, int = 0);
    ~SaturatorModule();

    /** Sizes and resets everything for a rate, block size and channel count (a negative
        count keeps the constructor's). Allocates; never call it while a block runs. */
    void prepareToPlay (double sampleRate, int blockSize, int numChannels = -1, int = 0);

    /** What prepareToPlay leaves for the rate and sizes it was given, without sizing anything:
        filter and mixer states cleared, settings still waiting applied, gains and mix at their
        levels without a glide. The cascades' states and the drift carry on, as they do through
        a preparation. Allocation-free and independent of the prepared block size, so the audio
        thread may run it between blocks. */
    void reset() noexcept;

    /** Stores the value of a known identifier and applies what follows from it; an
        unknown identifier changes nothing. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Processes the block in place. Channels beyond the prepared count pass unchanged. */
    void processBlock (juce::AudioBuffer<double>& buffer) noexcept;

    /** The field behind a parameter. */
    float getParameter (Param p) const noexcept { return values[(size_t) p].load (std::memory_order_relaxed); }

    /** Drives of the two cascades for a "classAB" value: min(v, 1), and v - 1 above 1 else 0. */
    static std::pair<float, float> cascadeDrivesFor (float saturation) noexcept;

    /** Replaces the generator of the drift (by default the module's own, randomly seeded).
        The generator must outlive the module; set it while no block runs. */
    void setRandomSource (juce::Random& newSource) noexcept { random = &newSource; }

    /** Replaces the drift's clock (production: juce::Time::getMillisecondCounter()).
        Set it while no block runs. */
    void setMillisecondClock (MillisecondClock newClock) { clock = std::move (newClock); }

    //==============================================================================
    // Read-only views for inspection; call them between blocks.
    const CascadeSaturator& getCascadeA() const noexcept { return cascadeA; }
    const CascadeSaturator& getCascadeB() const noexcept { return cascadeB; }
    const BandPassDI& getBandPassDI() const noexcept { return bandPassDI; }
    const DSPMixer& getMixer() const noexcept { return mixer; }
    const MasterGain& getHighShelfGain() const noexcept { return highShelfGain; }
    double getHighShelfCutoff() const noexcept { return highShelfFilter.getCutoffFrequency(); }
    double getDIHighpassCutoff() const noexcept { return diHighpassFilter.getCutoffFrequency(); }
    float getDriftValue() const noexcept { return driftValue; }
    float getDriftPrevious() const noexcept { return driftPrevious; }
    int getNumChannels() const noexcept { return numChannels; }

private:
    using Block = juce::dsp::AudioBlock<double>;
    using Filter = vela::TPTFilter<double>;

    // Settings that parameterChanged() leaves for the audio thread to apply.
    enum Pending : std::uint32_t
    {
        pendingDILowpass = 1u << 0,
        pendingDIHighpass = 1u << 1,
        pendingSaturation = 1u << 2,
        pendingHighShelfCutoff = 1u << 3,
        pendingSecondShelfCutoff = 1u << 4,
        pendingLowpassBypass = 1u << 5,
        pendingHighpassBypass = 1u << 6
    };

    void set (Param p, float v) noexcept { values[(size_t) p].store (v, std::memory_order_relaxed); }
    bool isOn (Param p) const noexcept { return getParameter (p) != 0.0f; }
    void applySettings (std::uint32_t which) noexcept;
    // The gains jump to their parameters' levels (no ramp): used where the module starts afresh.
    void settleGainsOnParameters() noexcept;
    void setFilterCutoff (Filter& filter, double frequencyHz) noexcept;

    // Processing (SaturatorProcessing.cpp).
    void processChunk (juce::AudioBuffer<double>& buffer) noexcept;
    void processWet (juce::AudioBuffer<double>& buffer) noexcept;
    void processInputGain (juce::AudioBuffer<double>& buffer) noexcept;
    void processOutputGain (juce::AudioBuffer<double>& buffer) noexcept;
    void processSaturation (juce::AudioBuffer<double>& buffer) noexcept;
    void processDISection (juce::AudioBuffer<double>& buffer) noexcept;
    void saturateMidOrSide() noexcept;
    void processCascadeSaturator (Block block) noexcept;
    void split (const Block& source) noexcept;
    void mixMidAndSide (Block out) noexcept;

    void recoverFromNonFinite (const juce::AudioBuffer<double>& output) noexcept;

    // DIEngine.cpp.
    void updateDrift() noexcept;
    void processDIEngine (Block block) noexcept;

    std::array<std::atomic<float>, (size_t) Param::count> values;
    std::atomic<std::uint32_t> pending{0};

    stk::Stk context;
    CascadeSaturator cascadeA{context}, cascadeB{context};
    BandPassDI bandPassDI;
    MasterGain outputGain, trimGain, inputMSGain, outputMSGain, highShelfGain, secondShelfGain;
    Filter highShelfFilter, secondShelfFilter, diHighpassFilter;
    juce::AudioBuffer<double> midBuffer, sideBuffer, shelfBuffer, secondShelfBuffer, dryBuffer;
    DSPMixer mixer;
    juce::MidiBuffer noMidi;
    bool lowpassBypassed = true, highpassBypassed = false;
    bool prepared = false;

    std::int32_t sampleRate = 44100, numChannels = 2, blockSize = 512;

    float driftValue = 0.0f, driftPrevious = 0.0f;
    std::int64_t driftTime = 0;
    // A generator of its own: the system one is shared, unlocked, by every audio thread.
    juce::Random ownRandom;
    juce::Random* random = &ownRandom;
    MillisecondClock clock{[]
                           { return juce::Time::getMillisecondCounter(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaturatorModule)
};
