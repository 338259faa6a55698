#pragma once

#include "dsp/Crossfader.h"
#include "dsp/DSPMixer.h"
#include "dsp/FrequencySmoother.h"
#include "dsp/LatencyDelay.h"
#include "dsp/MasterGain.h"
#include "dsp/SwitchDuck.h"
#include "dsp/Vela.h"
#include "dsp/WetDelay.h"
#include "engine/CharacterStages.h"
#include "engine/ColourStages.h"
#include "engine/DriveSection.h"
#include "engine/EngineSettings.h"
#include "engine/EngineTelemetry.h"
#include "engine/EnvelopeFollowers.h"
#include "engine/FilterStages.h"
#include "engine/OutputLimiterStage.h"
#include "engine/OverdriveModules.h"
#include "engine/ParamIndex.h"
#include "modules/MLimiter.h"
#include "modules/Stk.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** Start and end of a frequency or resonance range. */
struct FloatRange
{
    float start, end;
};

/** The whole signal path, without any of the plug-in API: the host's adapter hands it the
    parameter values (setParameter), prepares it, and passes it each block.

    setParameter may run on any thread: it only stores the value in the settings. The audio
    thread takes the changed settings at the start of its next block and derives every stage's
    settings from them, so each block runs with one consistent set and no stage is touched by
    another thread. Everything else but the const getters belongs to the thread that prepares
    and processes.
*/
class VelaEngine
{
public:
    /** The channel counts of the host's buses, as the adapter sees them now. */
    struct BusLayout
    {
        int mainInputs = 2, mainOutputs = 2;
        int totalInputs = 4, totalOutputs = 2;
        int sidechainChannels = 0; ///< 0 when the bus is missing or disabled
    };

    /** One value per host parameter, in host order. */
    using ParameterValues = std::array<float, vela::numParameters>;

    /** Builds the stages for a layout. The values are the parameters' starting values. */
    VelaEngine (const BusLayout& layout, const ParameterValues& initialValues);
    ~VelaEngine();

    /** Sizes every buffer and stage for the rate and block size and derives every setting
        from the values stored last (setParameter keeps them current). Not on the audio thread,
        and never while a block runs. */
    void prepare (double sampleRate, int samplesPerBlock, const BusLayout& layout);

    /** Clears every filter, delay and oversampler state (after a block came out non-finite).
        Settings and gain levels are kept. Audio thread; allocates nothing. */
    void reset() noexcept;

    /** Processes one block in place: the main channels first, then the sidechain's (which go
        back unchanged). Any length: the engine cuts it into pieces of at most the prepared
        size, and the sound does not depend on how the host cuts its stream into blocks. */
    void process (juce::AudioBuffer<float>& hostBuffer, const BusLayout& layout);

    /** The same with the effect off whatever its switch says (the host's own bypass): the input
        delayed by the latency, crossfaded like the switch, so a host bypass lines up in time. */
    void processBypassed (juce::AudioBuffer<float>& hostBuffer, const BusLayout& layout);

    /** Samples of one control period at a rate: 512 at 48 kHz, scaled with the rate. The
        cut-off smoothers step, the filters are designed and the envelope followers move their
        targets once per period, on a grid that starts when the engine is prepared. */
    static int controlPeriodFor (double sampleRate) noexcept
    {
        return juce::jmax (16, juce::roundToInt (512.0 * sampleRate / 48000.0));
    }

    /** Samples of each half of a switch's dip (5 ms). */
    static int switchDuckLengthFor (double sampleRate) noexcept { return juce::jmax (1, juce::roundToInt (0.005 * sampleRate)); }

    /** Stores a new parameter value; the next block derives its settings from it. Only
        stores: it never calls out, so it is safe on any thread. */
    void setParameter (vela::ParamIndex index, float value) noexcept;

    /** Stores that belong together (a state restore): no block runs with part of them.
        Any thread; every begin needs its end. */
    void beginSettingsBatch() noexcept { settings.beginBatch(); }
    void endSettingsBatch() noexcept { settings.endBatch(); }

    /** The last value stored for a parameter (the LPF kept at the rate's limit). Any thread. */
    float getParameterValue (vela::ParamIndex index) const noexcept
    {
        const float value = settings.get (index);
        return index == vela::ParamIndex::paramHighCutoff ? juce::jmin (value, lpfMaximum.load()) : value;
    }

    /** The last value stored for a parameter, exactly as stored. Any thread. */
    float getStoredValue (vela::ParamIndex index) const noexcept { return settings.get (index); }

    /** The latency the stored OS settings ask for at the prepared rate, in samples: what the
        host must be told. Any thread. */
    int getLatencySamples() const noexcept;

    /** What the editor, the tools and the tests read: cut-offs, envelopes, drift, limiter
        meter, oversampler and latency (any thread). */
    const EngineTelemetry& getTelemetry() const noexcept { return telemetry; }

    /** Asks the audio thread to restart the drive section's level-compensation ramp (current
        and target 0, no steps left) at the start of its next block. Any thread; the ramp
        itself is only ever touched by the audio thread. */
    void requestDriveCompensationReset() noexcept { driveCompensationResetPending.store (true); }

    /** Replaces the drift's random source (an int in [0, n)) and millisecond clock, and seeds
        the overdrive modules' own drift from them. Call while no block runs; renders that must
        repeat use it. */
    void setDriftSources (std::function<int (int)> nextInt, std::function<juce::int64()> nowMs);

    //==============================================================================
    // Rules the editor shares with the signal path.

    /** Upper LPF limit for a sample rate: 20000 Hz below 48 kHz, 22000 Hz at 48 kHz, 24000 Hz above. */
    static float lpfMaximumFor (int sampleRate) noexcept;

    /** The parameters' ranges the signal path limits to (the HPF, the LPF's lower end, both
        notch/peak filters and both resonances). */
    static constexpr FloatRange hpfRange { 20.0f, 7500.0f };
    static constexpr FloatRange lpfRange { 40.0f, 24000.0f };
    static constexpr FloatRange notchPeakOneRange { 20.0f, 20000.0f };
    static constexpr FloatRange notchPeakTwoRange { 20.0f, 20000.0f };
    static constexpr FloatRange hpfResonanceRange { 0.3f, 10.0f };
    static constexpr FloatRange lpfResonanceRange { 0.3f, 10.0f };

    /** The stepped-mode frequencies: the HPF step for x, and the LPF step (lpfMax at the top). */
    static float hpfStep (float x) noexcept;
    static float lpfStep (float x, float lpfMax) noexcept;

private:
    // The tests' view of the inner stages (engine/EngineProbe.h).
    friend class EngineProbe;

    /** Ramp lengths of the four cut-off smoothers from the speed, route, active and "Mu"
        switches; every smoother is reset to its parameter's value. */
    void updateSpeedValuesForFilterKnobs (int sampleRate);

    /** Sets the HPF resonance peak to frequencyHz (5 Hz if not above 0) with the gain and Q of
        the HPF resonance. */
    void updateHpfResShelfFilter (float frequencyHz);

    /** As updateHpfResShelfFilter for the LPF peak; the frequency is first limited to the LPF range. */
    void updateHighcutResShelfFilter (float frequencyHz);

    /** Drive of the second harmonics saturator for a resonance value (0 below 9). */
    static float harmonicsDriveFor (float resonance) noexcept;

    /** Selects the colour stages' oversamplers for the OS switches, publishes the choice and
        delays the dry side by the latency they add. */
    void selectOversamplerAndDryDelay() noexcept;

    /** One smoothing step and one filter design, from the current targets. */
    void updateFiltersForBlock();

    // Size every buffer the audio thread uses for blocks of up to this many samples.
    void allocateBuffers (int maximumBlockSize);

    void processWet (juce::AudioBuffer<double>& buffer);

    /** One piece of a host block: at most the prepared size, inside one control period. */
    void processPiece (juce::AudioBuffer<float>& piece);

    double svfCutoffLimit() const noexcept { return 0.49 * (double) juce::jmax (1, preparedSampleRate.load()); }

    /** The derivation step of a block (and of the preparation), driven by the parameter
        effects table (engine/ParameterEffects.h): the settings of every changed parameter the
        table marks as derived, in its order, then the shared work they feed, once. Audio thread. */
    void deriveSettings (EngineSettings::Changes changes) noexcept;

    /** Derives the stages' settings that follow one parameter's stored value (audio thread). */
    void applySetting (vela::ParamIndex index) noexcept;

    /** Shared work: the filters' resonances and the harmonics drive from both resonances. */
    void applyResonanceSettings() noexcept;

    /** Preparing: the stages that glide to a new setting (the gains, the mix and the wet
        delay) start where the derived settings put them. */
    void settleGlides() noexcept;

    /** A setting as this block (or the preparation) took it: every derivation reads these. */
    float setting (vela::ParamIndex index) const noexcept { return current[(size_t) index]; }

    /** The changed settings into this block's copy, the LPF kept at the rate's limit. */
    EngineSettings::Changes takeSettings() noexcept;

    //==============================================================================
    // Declared before every module that listens to it, so it outlives them.
    stk::Stk sampleRateContext;

    EngineSettings settings;
    EngineSettings::Values current {}; // this block's settings (audio thread, or preparing)
    BusLayout layout;
    EngineTelemetry telemetry;

    FrequencySmoother hpfSmoother, lpfSmoother, notchPeakOneSmoother, notchPeakTwoSmoother;

    // The base frequencies the modulation adds to.
    float lastLpfValue = 20000.0f;
    float lastHpfValue = 20.0f;
    float lastNotchPeakOneValue = 1000.0f;
    float lastNotchPeakTwoValue = 1000.0f;

    Vela filterBank;

    /** A notch/peak section's curve and the Q chosen for it. */
    struct NotchPeakCurve
    {
        int balance;
        float q;
    };

    // Curves start at the curve parameters' default, "Peak-1".
    NotchPeakCurve notchPeakOneCurve { Vela::peak1, 1.0f };
    NotchPeakCurve notchPeakTwoCurve { Vela::peak1, 1.0f };

    //==============================================================================
    // The wet chain and its stages.
    /** The changed settings at the start of a block: the ducked switches wait, the rest are derived. */
    void applyChangedSettings() noexcept;

    /** The switches that waited for the dip, now that it is silent. */
    void applyWaitingSwitches() noexcept;

    void processDriveSection (juce::AudioBuffer<double>& wet);
    void processColourStage (juce::AudioBuffer<double>& wet, int stage);
    void processHighPassStage (juce::AudioBuffer<double>& wet);
    void processLowPassStage (juce::AudioBuffer<double>& wet);

    /** The drives that follow the drive knob: cascade stages, mojo, tone filter. */
    void applyDriveSettings (float drive, float driftFactor) noexcept;

    /** The overdrive modules' working point from the current drive, mix and "OD Type". */
    OverdriveModules::WorkingPoint overdriveWorkingPoint() const noexcept;

    /** Prepares the overdrive path's main modules at their working point. For the rate and
        block size of the last prepare they allocate nothing, so an "OD Type" change runs it
        on the audio thread at the start of the next block. */
    void prepareDriveModules (int sampleRate, int blockSize);

    /** The envelope followers' detection, then the cut-off targets they modulate, then the drift. */
    void processEnvelopeFollowers (int numSamples);
    void processDrift();
    void updateDetectorSettings();

    // The stages, in signal-path order (the filter bank is above).
    EnvelopeFollowers followers;
    MasterGain biasGain, biasCompensation, wetOutputGain, masterGain;
    OverdriveModules overdrive { layout.mainInputs };
    DriveSection driveSection { sampleRateContext };
    ColourStages colour { sampleRateContext, layout.mainInputs };
    FilterStages filters { sampleRateContext };
    CharacterStages character { sampleRateContext };
    MLimiter<double> wetLimiter;
    WetDelay wetDelay;
    DSPMixer mixer;
    OutputLimiterStage outputLimiter;

    float driftFactor = 1.0f;

    // The control grid: samples per period, samples left in this one, and whether the piece
    // being processed ends it.
    int controlPeriod = 512, samplesToControlStep = 512;
    bool controlPeriodEndsInPiece = false;
    bool hostBypassed = false; // the host's own bypass, for the block being processed

    // Switches waiting for the dip's silence, with the values they will take.
    SwitchDuck switchDuck;
    EngineSettings::Changes waitingSwitches = 0;
    EngineSettings::Values waitingSwitchValues {};

    // The input, delayed by the wet path's latency: the dry side of the mix and the bypassed signal.
    LatencyDelay inputDelay;

    std::atomic<bool> driveCompensationResetPending { false };

    // The envelope followers' directions, from the sign of their amounts.
    int directionOne = -1, directionTwo = -1;
    juce::int64 lastDriftTime = 0;
    // Each instance draws from its own generator: the system one is shared by every instance's
    // audio thread without a lock.
    std::function<int (int)> driftRandom = [random = juce::Random()] (int n) mutable { return random.nextInt (n); };
    std::function<juce::int64()> driftClock = [] { return (juce::int64) juce::Time::getMillisecondCounter(); };

    // The resonance that moved last, which the harmonics stage follows.
    float harmonicsResonance = 0.707f;

    std::atomic<int> preparedSampleRate { 44100 }; // read on any thread for the latency
    int preparedBlockSize = 1024;

    /** Upper LPF limit, which follows the sample rate. */
    std::atomic<float> lpfMaximum { 20000.0f };

    //==============================================================================
    // Audio-thread buffers, sized by allocateBuffers().
    juce::AudioBuffer<double> hostCopy;       // every host channel, in double
    juce::AudioBuffer<double> mainBuffer;     // the main input channels
    juce::AudioBuffer<double> sidechainBuffer;
    juce::AudioBuffer<double> dryBuffer;      // the input as it came (the dry bleed)
    juce::AudioBuffer<double> delayedDryBuffer; // the input delayed by the latency
    juce::AudioBuffer<double> wetScratch;      // holds a mono sidechain while it is spread
    juce::AudioBuffer<double> fadeBuffer;     // the other side of an on/off crossfade
    int allocatedChannels = 0, preparedMainChannels = 1;

    Crossfader crossfader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaEngine)
};
