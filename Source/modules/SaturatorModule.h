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
#include <cstdint>
#include <functional>

/** Drive stage for a block of doubles: input trim, optional mid/side treatment, two
    cascade saturators in series, a DI band with parallel high shelves and a slow random
    drift, output gain, and a dry/wet mix. It runs at the rate it is given: the engine
    oversamples around it where it needs to, so the module has no oversampling of its own.

    Like the rest of the engine it is set and run on one thread: setParameter() applies what
    follows from a value at once.
*/
class SaturatorModule
{
public:
    /** Milliseconds since some fixed point; wraps like juce::Time::getMillisecondCounter(). */
    using MillisecondClock = std::function<juce::uint32()>;

    /** The parameters, with the unit each value is given in. Switches are off at 0 and on at
        anything else; "stored only" values are read by nothing. */
    enum class Param
    {
        guiSwitch,            ///< stored only
        diLowpass,            ///< DI band low-pass, Hz
        diHighpass,           ///< DI band high-pass and the "rev" high-pass, Hz
        saturation,           ///< the two cascades' drive, 0..2 (see cascadeDrivesFor)
        outputGain,           ///< linear gain
        lowpassShelfingGain,  ///< stored only
        lowpassShelfingFreq,  ///< stored only
        highpassShelfingGain, ///< parallel high shelf, linear gain
        highpassShelfingFreq, ///< parallel high shelf, Hz
        midSide,              ///< 0 stereo, 1 mid, 2 side
        lowShelfButton,       ///< stored only
        highShelfButton,      ///< switch (above 0.5): parallel high shelf
        secondShelfingFilterButton, ///< switch (above 0.5): second parallel shelf
        secondShelfingFilterFreq,   ///< Hz
        secondShelfingFilterGain,   ///< linear gain
        mix,                  ///< dry/wet, 0..1
        phaseFlip,            ///< switch
        isolate,              ///< switch: the treated mid or side alone
        trim,                 ///< input trim, linear gain
        rev,                  ///< switch: the "rev" high-pass instead of the DI band
        satOrder,             ///< switch: the cascades in the other order
        lpButton,             ///< switch: the DI band's low-pass on
        hpButton,             ///< switch: the DI band's high-pass on
        inputSatLogic,        ///< switch (above 0.5)
        applyGCCToOut,        ///< stored only
        rmsPeakSwitchOfMeter, ///< stored only
        inVolMS,              ///< mid/side input gain, linear
        outVolMS,             ///< mid/side output gain, linear
        inVolMSButton,        ///< stored only
        outVolMSButton,       ///< stored only
        mixMS,                ///< switch
        compatibility,        ///< switch (above 0.5)
        globalReset,          ///< stored only
        count
    };

    static constexpr int numParams = (int) Param::count;

    explicit SaturatorModule (int numChannels);
    ~SaturatorModule();

    /** Sizes and resets everything for a rate, block size and channel count (a negative
        count keeps the constructor's). Allocates; never call it while a block runs. */
    void prepareToPlay (double sampleRate, int blockSize, int numChannels = -1);

    /** What prepareToPlay leaves for the rate and sizes it was given, without sizing anything:
        filter and mixer states cleared, the settings applied afresh for the rate, gains and mix
        at their levels without a glide. The cascades' states and the drift carry on, as they do through
        a preparation. Allocation-free and independent of the prepared block size, so the audio
        thread may run it between blocks. */
    void reset() noexcept;

    /** Stores a parameter's value (in the unit Param gives) and applies what follows from it:
        gains and mix glide; cutoffs, cascade drives and the DI band's switches change at once. */
    void setParameter (Param p, float newValue) noexcept;

    /** Processes the block in place. Channels beyond the prepared count pass unchanged. */
    void processBlock (juce::AudioBuffer<double>& buffer) noexcept;

    /** The field behind a parameter. */
    float getParameter (Param p) const noexcept { return values[(size_t) p]; }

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

    void set (Param p, float v) noexcept { values[(size_t) p] = v; }
    bool isOn (Param p) const noexcept { return getParameter (p) != 0.0f; }

    // Each applies one field to what it drives.
    void applyDILowpass() noexcept;
    void applyDIHighpass() noexcept;
    void applySaturation() noexcept;
    void applyHighShelfCutoff() noexcept;
    void applySecondShelfCutoff() noexcept;
    void applyLowpassBypass() noexcept;
    void applyHighpassBypass() noexcept;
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

    std::array<float, (size_t) Param::count> values {};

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
