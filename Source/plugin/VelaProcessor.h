#pragma once

#include "MessageThreadHold.h"
#include "ParameterTable.h"
#include "engine/VelaEngine.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

class SystemConfig;

/** The plug-in as the host sees it: the parameter tree, the buses, the state, the latency
    report and the preset list. Each block goes to the engine, which owns the signal path.

    Threads. The host may call from its own threads (a save thread, the audio thread), the
    framework runs a message thread of its own inside the plug-in, and the instance may be
    destroyed on any of them. So: the processor starts no timer; every read and write of the
    state tree (host save and restore, extra entries, presets, A/B) holds one lock; a
    parameter change only stores; the latency is reported after preparing, after a restore,
    and from the message thread after the audio thread changed it.
*/
class VelaProcessor : public juce::AudioProcessor,
                      public juce::AudioProcessorValueTreeState::Listener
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

    /** The host's own bypass: the effect off, crossfaded and delayed by the latency as the
        "Bypass" switch does, so the track never moves in time. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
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

    /** Hands a parameter change to the engine's settings (any thread): it only stores. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    /** The signal path. */
    VelaEngine& getEngine() noexcept { return engine; }
    const VelaEngine& getEngine() const noexcept { return engine; }

    /** What the editor shows of the signal path: cut-offs, envelopes, limiter meter (any thread). */
    const EngineTelemetry& getTelemetry() const noexcept { return engine.getTelemetry(); }

    /** The last value stored for a parameter (the audio thread's copy). */
    float getParameterValue (vela::ParamIndex index) const noexcept { return engine.getParameterValue (index); }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }

    /** Sets "value" of every extra entry of this type and id (case-insensitive), or appends one. */
    void setEXTRAState (juce::var value, juce::String id, juce::String treeType);

    /** "value" of the first matching extra entry, or "Invalid Tree!!". */
    juce::var getEXTRAState (juce::String id, juce::String treeType);

    /** Removes every extra entry of this type and id (case-insensitive). */
    void removeEXTRAState (juce::String id, juce::String treeType);

    /** Tells the host the latency the stored settings ask for, if it changed. Never on the
        audio thread; the message thread runs it after an automated change. */
    void reportLatency();

    /** In the LV2 format, has the wrapper send the host every parameter's current value
        (a patch:Set each, written by the next run()); does nothing in other formats.
        Called after preparation and after every state restore, never on the audio thread. */
    void announceParameterValuesToLv2Host();

    /** The preset library and the sorted preset list of the last full scan. */
    PresetManager& getPresetManager() noexcept { return presetManager; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }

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
    // Editor access: what the editor reads and sets on the message thread.
    /** Upper end of the LPF's range in Hz at the current sample rate: the engine's limit. */
    float getLpfRangeEnd() const noexcept { return VelaEngine::lpfMaximumFor ((int) getSampleRate()); }

    /** A preset was loaded: the drive section measures its level anew. */
    void requestDriveCompensationReset() noexcept { engine.requestDriveCompensationReset(); }

    /** The flag every parameter change raises; the editor clears it once it has settled. */
    bool getParametersTouched() const noexcept { return parametersTouched.load(); }
    void clearParametersTouched() noexcept { parametersTouched.store (false); }

    /** From now on a parameter change marks the state as modified (the red-dot entry), for the
        rest of this instance's life. The editor calls it once it has settled, after clearing
        the flag above, so nothing done while it opened counts. */
    void startTrackingEdits() noexcept { trackingEdits.store (true); }
    bool isTrackingEdits() const noexcept { return trackingEdits.load(); }

    juce::MemoryBlock stateSlotA, stateSlotB;
    int activeStateSlot = 0;

    /** Applies an A/B slot's state. Unlike setStateInformation it leaves the slots as they are. */
    void applySlotState (const juce::MemoryBlock& slot);

    /** True once after each restore through setStateInformation (the host's, or a preset's):
        the slots then hold settings the user no longer has, and the editor fills both with the
        restored state. Raised on the restoring thread, taken on the message thread. */
    bool takeSlotRefillRequest() noexcept { return slotRefillRequested.exchange (false); }

    int editorSampleRate = 44100;
    bool infoDumpToggleRequest = false;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Applies a state blob; false when it holds no state of ours (nothing changed). */
    bool restoreState (const void* data, int sizeInBytes);

    /** The buses' channel counts now. */
    VelaEngine::BusLayout currentBusLayout() const;

    /** A tracked edit since the tree last heard of one: the red-dot entry must read 1. */
    bool hasUnmarkedEdit() const noexcept { return trackingEdits.load() && parametersTouched.load(); }

    /** Writes the red-dot entry for a tracked edit into the live tree (with the state lock). */
    void markTrackedEdit();

    // Scans the preset folder into presetFiles and applies the preset the stored index
    // names (the default preset), filling both A/B slots with the result.
    void loadPresetListAndDefaultState();

    // First member, so it is destroyed last: the destructor takes it, and the message thread
    // stays held while every member below is destroyed.
    vela::MessageThreadHold teardownHold;

    VelaEngine engine;
    juce::CriticalSection latencyLock;

    // Guards the state tree: every read and write of apvts.state and its extra entries.
    juce::CriticalSection stateLock;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;

    PresetManager presetManager;
    juce::Array<juce::File> presetFiles;
    // Counted by the audio thread, read by the latency poll: it polls slowly while no audio runs.
    std::atomic<std::uint32_t> blocksProcessed { 0 };
    std::uint32_t blocksAtLastPoll = 0; // the poll's own, on the message thread
    std::atomic<bool> parametersTouched { false };
    std::atomic<bool> trackingEdits { false };
    std::atomic<bool> slotRefillRequested { false };

    // Held by pointer so the processor's header stays free of GUI classes.
    std::unique_ptr<SystemConfig> systemConfig;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaProcessor)
};
