#pragma once

#include "ParameterTable.h"
#include "dsp/Crossfader.h"
#include "dsp/DSPMixer.h"
#include "dsp/FrequencySmoother.h"
#include "dsp/MDelayLine.h"
#include "dsp/MasterGain.h"
#include "dsp/OverSampling.h"
#include "dsp/Vela.h"
#include "dsp/WetDelay.h"
#include "modules/AnalogFilterModule.h"
#include "modules/CascadeSaturator.h"
#include "modules/DynamicsModule.h"
#include "modules/SaturatorModule.h"
#include "modules/MCompressor.h"
#include "modules/MIIR2.h"
#include "modules/MLimiter.h"
#include "modules/Stk.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <functional>
#include <memory>

class SystemConfig;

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

    /** In the LV2 format, has the wrapper send the host every parameter's current value
        (a patch:Set each, written by the next run()); does nothing in other formats.
        Called after preparation and after every state restore, never on the audio thread. */
    void announceParameterValuesToLv2Host();

    /** The last value stored for a parameter (the audio thread's copy). */
    float getParameterValue (vela::ParamIndex index) const noexcept
    {
        return parameterCopies.values[(size_t) index].load (std::memory_order_relaxed);
    }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }

    /** The preset library and the sorted preset list of the last full scan. */
    PresetManager& getPresetManager() noexcept { return presetManager; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }

    /** This block's sidechain channels (none when the bus is missing or disabled). */
    const juce::AudioBuffer<double>& getSidechainBuffer() const noexcept { return sidechainBuffer; }

    /** The block size the buffers are currently sized for. */
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

    /** The sample rate of the last prepareToPlay, truncated. */
    int getPreparedSampleRate() const noexcept { return preparedSampleRate; }

    /** The output limiter's gain reduction in dB, as the meter shows it (any thread). */
    float getLimiterMeterValue() const noexcept { return limiterMeterValue.load (std::memory_order_relaxed); }

    /** Which of the four JUCE oversamplers (x1, x2, x4, x8) the "Intel." and "HD" types use. */
    int getOversamplerIndex() const noexcept { return oversamplerIndex.load (std::memory_order_relaxed); }

    /** The upper LPF limit for the current sample rate. */
    float getLpfMaximum() const noexcept { return lpfMaximum; }

    /** Ramp lengths of the wet limiter's output gain, the limiter meter and the wet delay. */
    int getWetLimiterRampLength() const noexcept { return wetLimiter.getOutputGainRampLength(); }
    int getLimiterMeterRampLength() const noexcept { return limiterMeterRampLength; }
    int getWetDelayRampLength() const noexcept { return wetDelay.getRampLength(); }

    /** Samples of the fixed fades: the drive section's fade-in after preparation and the
        on/off crossfade (10 ms, about an ordinary 512-sample block). */
    static int startFadeLengthFor (double sampleRate) noexcept { return juce::jmax (1, (int) std::floor (0.01 * sampleRate)); }
    int getStartFadeLength() const noexcept { return startFadeLength; }

    /** The overdrive path's dynamics module, for inspection between blocks. */
    const DynamicsModule& getOverdriveDynamics() const noexcept { return *dynamics; }

    /** The level compensation the drive section applied to its last block. */
    float getDriveSectionGain() const noexcept { return previousDriveGain; }

    /** Asks the audio thread to restart the drive section's level-compensation ramp (current
        and target 0, no steps left) at the start of its next block. Any thread; the ramp
        itself is only ever touched by the audio thread. */
    void requestDriveCompensationReset() noexcept { driveCompensationResetPending.store (true); }
    bool isDriveCompensationResetPending() const noexcept { return driveCompensationResetPending.load(); }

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

    std::atomic<int> parameterChangeCount { 0 };

    //==============================================================================
    // Editor access: what the editor reads and sets on the message thread.
    /** Upper end of the LPF's range in Hz; the editor sets it from the sample rate. */
    float getLpfRangeEnd() const noexcept { return lpfRange.end; }
    void setLpfRangeEnd (float endHz) noexcept { lpfRange.end = endHz; }

    /** The flag every parameter change raises; the editor clears it once it has settled. */
    bool getParametersTouched() const noexcept { return parametersTouched.load(); }
    void clearParametersTouched() noexcept { parametersTouched.store (false); }

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Size every buffer the audio thread uses for blocks of up to this many samples.
    void allocateBuffers (int maximumBlockSize);

    /** Builds the signal path's objects and their fixed settings (construction). */
    void setUpSignalPath();

    void processHostBlock (juce::AudioBuffer<float>& buffer);
    /** Clears every filter, delay and oversampler state after a block came out non-finite. */
    void clearSignalPathState() noexcept;
    void updateFiltersForBlock();
    void processWet (juce::AudioBuffer<double>& buffer);

    //==============================================================================
    /** One atomic copy per host parameter, starting at the table's defaults. */
    struct ParameterCopies
    {
        ParameterCopies();
        std::array<std::atomic<float>, vela::numParameters> values;
    };

    // Declared before every module that listens to it, so it outlives them.
    stk::Stk sampleRateContext;

    ParameterCopies parameterCopies;
    std::atomic<float> previousBypassValue { 1.0f };

    FloatRange hpfRange { 20.0f, 7500.0f };
    FloatRange lpfRange { 40.0f, 24000.0f };
    FloatRange notchPeakOneRange { 20.0f, 20000.0f };
    FloatRange notchPeakTwoRange { 20.0f, 20000.0f };

    FrequencySmoother hpfSmoother, lpfSmoother, notchPeakOneSmoother, notchPeakTwoSmoother;

    // The base frequencies the modulation adds to; written by the handlers.
    std::atomic<float> lastLpfValue { 20000.0f };
    std::atomic<float> lastHpfValue { 20.0f };
    std::atomic<float> lastNotchPeakOneValue { 1000.0f };
    std::atomic<float> lastNotchPeakTwoValue { 1000.0f };

    //==============================================================================
    // Filter bank and resonance peaks.
public:
    /** Sets the HPF resonance peak to frequencyHz (5 Hz if not above 0) with the gain and Q of
        the HPF resonance. The int carries nothing. */
    void updateHpfResShelfFilter (int, float frequencyHz);

    /** As updateHpfResShelfFilter for the LPF peak; the frequency is first limited to the LPF range. */
    void updateHighcutResShelfFilter (int, float frequencyHz);

    /** Upper LPF limit for a sample rate: 20000 Hz below 48 kHz, 22000 Hz at 48 kHz, 24000 Hz above. */
    static float lpfMaximumFor (int sampleRate) noexcept;

    const Vela& getFilterBank() const noexcept { return filterBank; }
    const MIIR2& getHpfResonancePeak() const noexcept { return hpfResonancePeak; }
    const MIIR2& getLpfResonancePeak() const noexcept { return lpfResonancePeak; }

private:
    Vela filterBank;
    MIIR2 hpfResonancePeak { MIIR2::peak };
    MIIR2 lpfResonancePeak { MIIR2::peak };
    MIIR2 driveToneFilter { MIIR2::peak };

    /** A notch/peak section's curve and the Q chosen for it. They are posted as one value so
        that no block is designed with a new curve and an old Q. */
    struct NotchPeakCurve
    {
        int balance;
        float q;
    };

    static_assert (std::atomic<NotchPeakCurve>::is_always_lock_free);

    // Curves start at the curve parameters' default, "Peak-1". Written by the curve handlers.
    std::atomic<NotchPeakCurve> notchPeakOneCurve { NotchPeakCurve { Vela::peak1, 1.0f } };
    std::atomic<NotchPeakCurve> notchPeakTwoCurve { NotchPeakCurve { Vela::peak1, 1.0f } };

    //==============================================================================
    // The wet chain and its stages.
    void applyPendingControls() noexcept;
    void processDriveSection (juce::AudioBuffer<double>& wet);
    void processDriveSat (juce::AudioBuffer<double>& buffer);
    void processColourStage (juce::AudioBuffer<double>& wet, int stage);
    void processHighPassStage (juce::AudioBuffer<double>& wet);
    void processLowPassStage (juce::AudioBuffer<double>& wet);
    void processHarmonics (juce::AudioBuffer<double>& wet);
    void processDryBleed (juce::AudioBuffer<double>& wet);
    void processCrosstalk (juce::AudioBuffer<double>& wet);
    void processMojo (juce::AudioBuffer<double>& wet);
    void processOutputLimiter (juce::AudioBuffer<double>& wet);

    /** Oversampler index, dry delays and the latency to report, from the OS switches. */
    void updateOSDelayForDryBuffer();

    /** Reports the posted latency to the host if it changed. Any thread but the audio thread. */
    void reportLatency();

    /** The processor's own timers: 0 raises the preset's modified marker (started by the
        editor), 1 reports a latency posted from another thread. */
    enum TimerIDs { modifiedMarkerTimer = 0, latencyTimer = 1 };

    /** The drives that follow the drive knob: cascade stages, mojo, tone filter. */
    void applyDriveSettings (float drive, float driftFactor) noexcept;
    void updateMojoSaturation() noexcept;

    /** The overdrive modules (saturators and dynamics) of the drive section. */
    void processOverdriveModules (juce::AudioBuffer<double>& wet);
    void updateDriveModules (float drive);

    /** Prepare the main, dynamics, DI and inverse-DI modules of the overdrive path for a rate and
        block size and set their working points. For the rate and block size of the last
        prepareToPlay they allocate nothing: the "OD Type" handler posts them and the audio
        thread runs them at the start of its next block. */
    void prepareSaturatorModule (int sampleRate, int blockSize);
    void prepareDynamicsModule (int sampleRate, int blockSize);
    void prepareSaturatorModuleDI (int sampleRate, int blockSize);
    void prepareSaturatorModuleInvDI (int sampleRate, int blockSize);
    void prepareDriveModules (int sampleRate, int blockSize); // the four above, in that order
    void prepareSideSaturatorModule (int sampleRate, int blockSize);

    /** Envelope followers, their detectors, the drift and the smoothers' ramp lengths. */
    void prepareEnvelopeFollowers (const juce::dsp::ProcessSpec& spec);
    void processEnvelopeFollowers (int numSamples);
    void processDspCompressor (juce::AudioBuffer<double>& input, MCompressor<double>& detector, std::atomic<float>& envelope);
    void processDrift();
    void updateDetectorSettings();
    void nudgeDynamicsRelease (float driftFactor) noexcept;

public:
    /** Ramp lengths of the four cut-off smoothers from the speed, route, active and "Mu"
        switches; every smoother is reset to its parameter's value. */
    void updateSpeedValuesForFilterKnobs (int sampleRate);

    /** Drive of cascade stage 1..6 for a drive knob value: (1.099 - 0.1 stage) drive + 0.001. */
    static float driveCascadeDrive (int stage, float drive) noexcept;

    /** Drive of the second harmonics saturator for a resonance value (0 below 9). */
    static float harmonicsDriveFor (float resonance) noexcept;

    /** The stepped-mode frequencies: the HPF step for x, and the LPF step (lpfMax at the top). */
    static float hpfStep (float x) noexcept;
    static float lpfStep (float x, float lpfMax) noexcept;

    /** Replaces the drift's random source (an int in [0, n)) and millisecond clock, and seeds
        the overdrive modules' own drift from them. Call while no block runs; tests use it to
        make renders repeatable. */
    void setDriftSources (std::function<int (int)> nextInt, std::function<juce::int64()> nowMs);

    /** Last block's envelopes in dB and the last drift value (any thread). */
    float getEnvelope (int follower) const noexcept { return (follower == 0 ? envelopeOne : envelopeTwo).load(); }
    float getDriftValue() const noexcept { return driftValue.load(); }

    /** The factor of the last drift step (1 before the first). Audio thread or tests. */
    float getDriftFactor() const noexcept { return driftFactor; }

    /** Ramp length in blocks of a cut-off smoother: HPF, LPF, N/P1, N/P2 (audio thread or tests). */
    int getCutoffRampLength (int filter) const noexcept
    {
        const FrequencySmoother* s[] = { &hpfSmoother, &lpfSmoother, &notchPeakOneSmoother, &notchPeakTwoSmoother };
        return s[juce::jlimit (0, 3, filter)]->getRampLength();
    }

    /** The four cut-offs as the filters used them in the last block: HPF, LPF, N/P1, N/P2
        (any thread; the editor's rings read these). */
    float getSmoothedCutoff (int filter) const noexcept { return publishedCutoffs[(size_t) juce::jlimit (0, 3, filter)].load (std::memory_order_relaxed); }

    /** Which JUCE oversampler (0 = x1 .. 3 = x8) an OS setting uses at a sample rate. */
    static int oversamplerIndexFor (bool oversamplingOn, int type, int sampleRate) noexcept;

private:
    double svfCutoffLimit() const noexcept { return 0.49 * (double) juce::jmax (1, preparedSampleRate); }

    /** Runs a handler again with the value stored for its parameter. */
    void rerun (const juce::String& parameterID);

    /** Runs a handler again with the value the host parameter holds now. */
    void rerunFromParameter (const juce::String& parameterID);

    static double decibelsToGain (double dB) noexcept { return dB <= -100.0 ? 0.0 : std::pow (10.0, dB / 20.0); }

    // Drive cascade (stages 1..6), colour, harmonics, crosstalk and mojo saturators.
    std::array<std::unique_ptr<CascadeSaturator>, 6> driveCascade;
    CascadeSaturator colourA { sampleRateContext };
    CascadeSaturator colourB1 { sampleRateContext }, colourB2 { sampleRateContext };
    CascadeSaturator harmonicsH1 { sampleRateContext }, harmonicsH2 { sampleRateContext };
    CascadeSaturator crosstalkSaturator { sampleRateContext };
    CascadeSaturator mojoM1 { sampleRateContext }, mojoM2 { sampleRateContext };
    CascadeSaturator mojoM3 { sampleRateContext }, mojoM4 { sampleRateContext };
    float mojoDriveA = 0.1922f, mojoDriveB = 0.0172f;
    float driftFactor = 1.0f;

    AnalogFilterModule analogLeft { sampleRateContext }, analogRight { sampleRateContext };

    // The overdrive path: main saturator, dynamics, and three parallel saturators.
    std::unique_ptr<SaturatorModule> mainSaturator, diSaturator, inverseDiSaturator, sideSaturator;
    std::unique_ptr<DynamicsModule> dynamics;
    std::array<juce::AudioBuffer<double>, 3> overdriveCopies;

    juce::dsp::StateVariableTPTFilter<double> hpfSvfOne, hpfSvfTwo, lpfSvfOne, lpfSvfTwo;
    juce::dsp::StateVariableTPTFilter<double> crosstalkLowpass, crosstalkHighpass;

    MasterGain biasGain, biasCompensation, wetOutputGain, masterGain;
    DSPMixer mixer;
    MLimiter<double> wetLimiter, outputLimiter;
    WetDelay wetDelay;
    MDelayLine dryDelayOne, dryDelayTwo;

    OverSampling vintageOne, vintageTwo;
    juce::AudioBuffer<double> vintageBufferOne, vintageBufferTwo;
    std::array<std::unique_ptr<juce::dsp::Oversampling<double>>, 4> oversamplersA, oversamplersB;
    std::atomic<int> oversamplerIndex { 0 };
    std::atomic<int> postedLatency { 0 };
    juce::CriticalSection latencyLock;
    std::atomic<juce::Thread::ThreadID> audioThreadId { nullptr }; // the thread of the last block

    // processDriveSat's level compensation: a ramp and the gain applied last block.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveCompensation;
    int driveCompensationRampLength = 0;
    float previousDriveGain = 1.0f;
    int startFadeLength = startFadeLengthFor (44100.0);
    int driveStartFadePosition = startFadeLength; // samples of the start fade done
    std::atomic<bool> driveCompensationResetPending { false };

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> limiterMeter;
    int limiterMeterRampLength = 0;
    std::atomic<float> limiterMeterValue { 0.0f };

    juce::AudioBuffer<double> harmonicsBuffer, bleedBuffer, crosstalkBuffer, mojoBufferOne, mojoBufferTwo;

    // Envelope followers: "Mu" pre-compressors, level detectors, their scratch and state.
    MCompressor<double> muCompressorOne, muCompressorTwo, detectorOne, detectorTwo;
    juce::AudioBuffer<double> detectorBufferOne, detectorBufferTwo;
    std::atomic<float> envelopeOne { 0.0f }, envelopeTwo { 0.0f };
    std::atomic<int> directionOne { -1 }, directionTwo { -1 };
    std::atomic<float> driftValue { 0.0f };
    juce::int64 lastDriftTime = 0;
    // Each instance draws from its own generator: the system one is shared by every instance's
    // audio thread without a lock.
    std::function<int (int)> driftRandom = [random = juce::Random()] (int n) mutable { return random.nextInt (n); };
    std::function<juce::int64()> driftClock = [] { return (juce::int64) juce::Time::getMillisecondCounter(); };
    juce::Random moduleRandom;
    std::array<std::atomic<float>, 4> publishedCutoffs {};

    // Settings that handlers post and the audio thread applies at the start of its next block.
    std::atomic<bool> driveSettingsPending { true };
    std::atomic<bool> resonanceSettingsPending { true };
    std::atomic<bool> driveModulesPreparePending { false };
    std::atomic<float> harmonicsResonance { 0.707f };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;

    PresetManager presetManager;
    juce::Array<juce::File> presetFiles;
    std::atomic<bool> parametersTouched { false };

public:
    juce::MemoryBlock stateSlotA, stateSlotB;
    int activeStateSlot = 0;

    int editorSampleRate = 44100;
    bool infoDumpToggleRequest = false;

private:
    // Held by pointer so the processor's header stays free of GUI classes.
    std::unique_ptr<SystemConfig> systemConfig;

    // Scans the preset folder into presetFiles and applies the preset the stored index
    // names (the default preset), filling both A/B slots with the result.
    void loadPresetListAndDefaultState();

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
