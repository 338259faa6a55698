#pragma once

#include "ParameterTable.h"
#include "dsp/Crossfader.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** Start and end of a frequency or resonance range. */
struct FloatRange
{
    float start, end;
};

/** The plug-in as the host sees it. Owns the parameter tree, the state and every DSP object. */
class VelaProcessor : public juce::AudioProcessor,
                      public juce::AudioProcessorValueTreeState::Listener,
                      public juce::MultiTimer
{
public:
    VelaProcessor();
    ~VelaProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    /** Sets "value" of every extra entry of this type and id (case-insensitive), or appends one. */
    void setEXTRAState (juce::var value, juce::String id, juce::String treeType);

    /** "value" of the first matching extra entry, or "Invalid Tree!!". */
    juce::var getEXTRAState (juce::String id, juce::String treeType);

    /** The last value stored for a parameter (the audio thread's copy). */
    float getParameterValue (vela::ParamIndex index) const noexcept
    {
        return parameterCopies.values[(size_t) index].load (std::memory_order_relaxed);
    }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }

    /** This block's sidechain channels (none when the bus is missing or disabled). */
    const juce::AudioBuffer<double>& getSidechainBuffer() const noexcept { return sidechainBuffer; }

    /** The block size the buffers are currently sized for. */
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

    //==============================================================================
    // Parameter identifiers, in host order.
    static const juce::String paramInfoDump;
    static const juce::String pHpfSldr;
    static const juce::String paramHighCutoff;
    static const juce::String pHpfSteppedSldr;
    static const juce::String paramHighcutSteppedSlider;
    static const juce::String paramNotchPeakOne;
    static const juce::String paramNotchPeakTwo;
    static const juce::String paramOnOffToggle;
    static const juce::String paramRangeInOutOneSlider;
    static const juce::String paramRangeInOutTwoSlider;
    static const juce::String paramRangeOneState;
    static const juce::String paramRangeTwoState;
    static const juce::String paramNotchPeakOneState;
    static const juce::String paramNotchPeakTwoState;
    static const juce::String paramMixKnob;
    static const juce::String pHpfResSldr;
    static const juce::String paramHighCutResonance;
    static const juce::String paramMainOutVol;
    static const juce::String paramOversamplingButton;
    static const juce::String paramDriveSlider;
    static const juce::String paramAttackSliderOne;
    static const juce::String paramReleaseSliderOne;
    static const juce::String paramAmountSliderOne;
    static const juce::String paramAttackSliderTwo;
    static const juce::String paramReleaseSliderTwo;
    static const juce::String paramAmountSliderTwo;
    static const juce::String paramEnvelopeSwitch;
    static const juce::String paramEnvelopeSwitch2;
    static const juce::String pHpfAvtBtn;
    static const juce::String paramHighcutOnOffButton;
    static const juce::String paramEnvSpeedOne;
    static const juce::String paramEnvSpeedTwo;
    static const juce::String paramOversamplingTypeSlider;
    static const juce::String paramPhaseFlipButtonForDry;
    static const juce::String paramPhaseFlipButtonForWet;
    static const juce::String pHpfSlopeSldr;
    static const juce::String paramHighcutFilterSlopeSlider;
    static const juce::String paramDrivePosSlider;
    static const juce::String paramRangeOneOnOffButton;
    static const juce::String paramRangeTwoOnOffButton;
    static const juce::String paramOverDriveButton;
    static const juce::String paramWetDelaySlider;
    static const juce::String paramSideChainButton;
    static const juce::String paramSteppedButton;
    static const juce::String paramEnvOneOnOffButton;
    static const juce::String paramEnvTwoOnOffButton;
    static const juce::String paramPeakTypeOneButton;
    static const juce::String paramPeakTypeTwoButton;
    static const juce::String pHpfEnvLevelSldr;
    static const juce::String paramEnvLevelHighcutSlider;
    static const juce::String paramMuButton;
    static const juce::String paramDelayPosButton;
    static const juce::String paramMasterOutSlider;
    static const juce::String pLpfTypeBtn;
    static const juce::String paramAltOverDriveButton;
    static const juce::String pBiasSlider;

    //==============================================================================
    FloatRange lpfResonanceRange { 0.3f, 10.0f };
    FloatRange hpfResonanceRange { 0.3f, 10.0f };

    int parameterChangeCount = 0;

    //==============================================================================
    // Editor access: what the editor reads and sets on the message thread.
    /** Upper end of the LPF's range in Hz; the editor sets it from the sample rate. */
    float getLpfRangeEnd() const noexcept { return lpfRange.end; }
    void setLpfRangeEnd (float endHz) noexcept { lpfRange.end = endHz; }

    /** The flag every parameter change raises; the editor clears it once it has settled. */
    bool getParametersTouched() const noexcept { return parametersTouched.load(); }
    void clearParametersTouched() noexcept { parametersTouched.store (false); }

    /** Gain reduction of the output limiter in dB, for the limiter LED; written by the audio thread. */
    std::atomic<float> limiterMeterDb { 0.0f };

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Size every buffer the audio thread uses for blocks of up to this many samples.
    void allocateBuffers (int maximumBlockSize);

    void processHostBlock (juce::AudioBuffer<float>& buffer);
    void updateFiltersForBlock();
    void processWet (juce::AudioBuffer<double>& buffer);

    //==============================================================================
    /** One atomic copy per host parameter, starting at the table's defaults. */
    struct ParameterCopies
    {
        ParameterCopies();
        std::array<std::atomic<float>, vela::numParameters> values;
    };

    ParameterCopies parameterCopies;
    std::atomic<float> previousBypassValue { 1.0f };

    FloatRange hpfRange { 20.0f, 7500.0f };
    FloatRange lpfRange { 40.0f, 24000.0f };
    FloatRange notchPeakOneRange { 20.0f, 20000.0f };
    FloatRange notchPeakTwoRange { 20.0f, 20000.0f };

    using FrequencySmoother = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;
    FrequencySmoother hpfSmoother, lpfSmoother, notchPeakOneSmoother, notchPeakTwoSmoother;

    float lastLpfValue = 20000.0f;
    float lastHpfValue = 20.0f;
    float lastNotchPeakOneValue = 1000.0f;
    float lastNotchPeakTwoValue = 1000.0f;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;

    juce::Array<juce::File> presetFiles;
    std::atomic<bool> parametersTouched { false };

public:
    juce::MemoryBlock stateSlotA, stateSlotB;
    int activeStateSlot = 0;

    int editorSampleRate = 44100;
    bool infoDumpToggleRequest = false;

private:
    int preparedSampleRate = 44100;
    int preparedBlockSize = 1024;

    /** Upper LPF limit, which follows the sample rate. */
    float lpfMaximum = 20000.0f;

    //==============================================================================
    // Audio-thread buffers, sized by allocateBuffers().
    juce::AudioBuffer<double> hostCopy;       // every host channel, in double
    juce::AudioBuffer<double> mainBuffer;     // the main input channels
    juce::AudioBuffer<double> sidechainBuffer;
    juce::AudioBuffer<double> dryBuffer;
    juce::AudioBuffer<double> wetScratchOne, wetScratchTwo;
    juce::AudioBuffer<double> fadeBuffer;     // the other side of an on/off crossfade
    int allocatedChannels = 0;

    Crossfader crossfader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaProcessor)
};
