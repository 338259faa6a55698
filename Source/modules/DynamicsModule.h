#pragma once

#include "CascadeSaturator.h"
#include "DynamicsParameters.h"
#include "MCompressor.h"
#include "MLimiterFromDynamics.h"
#include "Stk.h"
#include "TPTFilter.h"
#include "dsp/DSPMixer.h"
#include "dsp/MasterGain.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** Compressor stage for a block of doubles: input gain and class saturation, parallel
    input shelf/band boosts, a filtered side chain, a feed-forward compressor with soft
    knee, crest-factor automatic times, a cap on the reduction and a vintage colour mode,
    output gain and class saturation, a two-stage clipper, a dry/wet mix and a master gain.

    Like the rest of the engine it is set and run on one thread: setParameter() applies what
    follows from a value at once.
*/
class DynamicsModule
{
public:
    using Param = DynamicsParam;

    static constexpr int numParams = (int) Param::count;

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

    /** Stores a parameter's value (in the unit DynamicsParam gives) and applies what follows
        from it: gains and mix glide, filter cutoffs, class drives and compressor and clipper
        settings change at once. */
    void setParameter (Param p, float newValue) noexcept;

    /** Processes the block in place. Channels beyond the prepared count pass unchanged. */
    void processBlock (juce::AudioBuffer<double>& buffer) noexcept;

    float getParameter (Param p) const noexcept { return values.get (p); }

    /** Sets the compressor's release to factor x the release setting (the processor's drift);
        the setting itself is kept. */
    void setCompressorReleaseScale (float factor) noexcept { compressor.setReleaseMs ((double) factor * getParameter (Param::releaseTime) * 1000.0); }

    /** The compressor's gain on the last sample processed (after the cap, before min (gain, 1)). */
    float getGainReduction() const noexcept { return gainReduction; }

    /** True when the cap limited the gain on the last sample processed. */
    bool isLimited() const noexcept { return limitedFlag; }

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

    bool isOn (Param p) const noexcept { return getParameter (p) != 0.0f; }
    void setCutoff (FilterIndex index, float frequencyHz) noexcept;
    void applyCutoff (FilterIndex index) noexcept;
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

    DynamicsParameters values;
    // The cutoff each filter was last given, before the rate limits it (not always its field:
    // the filters start at 100 Hz until updateFilterFrequencies()).
    std::array<float, numFilters> givenCutoffs;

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

    float gainReduction = 0.0f;
    bool limitedFlag = false;
    std::array<bool, 4> slotWasOn{};
    bool releaseDoubled = false;
    double doubledReleaseMs = 0.0;

    double sampleRate = 44100.0;
    int blockSize = 512, numInputChannels = 2, numOutputChannels = 2;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsModule)
};
