/*
 * Google Tests that build a VelaProcessor, usually through ProcessorRig with a list of parameter
 * settings, render buffers through it and check what comes out: timing, gain, reported latency,
 * reset behaviour, allocation-free processing and finite, bounded output. Two local helpers,
 * impulse and peakIndex, let tests compare when a single spike arrives on the dry and wet paths.
 * EngineProbe reads engine internals that the processor does not expose. Latency changes reach the
 * host only after the message thread's poll has run, so those tests pump messages for a few
 * multiples of LatencyReporter::restingPeriodMs before they check.
 */
#include "AllocationCounter.h"
#include "MessagePump.h"
#include "ProcessorRig.h"
#include "TestSupport.h"
#include "engine/EngineProbe.h"
#include "plugin/LatencyReporter.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using vela::ParamIndex;

using vela::test::setParameter;

namespace
{
using vela::test::holdStill;
using vela::test::ProcessorRig;
using vela::test::rmsDb;
using vela::test::stereoSine;
using Setting = std::pair<const juce::String*, float>;

// Builds a four-channel buffer of silence with a 0.5 spike at sample `at` on channels 0 and 1
// only. Channels 2 and 3 stay zero.
juce::AudioBuffer<float> impulse (int samples, int at)
{
    juce::AudioBuffer<float> buffer (4, samples);
    buffer.clear();
    buffer.setSample (0, at, 0.5f);
    buffer.setSample (1, at, 0.5f);
    return buffer;
}

// Returns the index of the largest absolute sample on one channel, so a phase-flipped spike is
// found as well. The strict comparison keeps the earliest index on ties, and a buffer of silence
// or no samples returns 0.
int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;

    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;

    return best;
}

/** The output limiter holds 0 dBFS; 0.1 dB above it allows for its attack's overshoot. */
const float outputCeiling = juce::Decibels::decibelsToGain (0.1f);
} // namespace

// Each case sets a mix of 1 plus other settings and gives the delay and sign that the dry spike
// must show. The 40 samples for the "Vint." case match the latency checked for oversampling type 0
// further down. A 10 ms delay moved onto the dry path is 0.010 × 44100 = 441 samples. The same
// delay left on the wet path is not heard at all.
TEST (SignalPath, MixAtOneOutputsOnlyTheDryPath)
{
    const struct { const char* what; std::vector<Setting> settings; int delay; float sign;
    } cases[] = {
        {"plain", {{&VelaProcessor::paramMixKnob, 1.0f}}, 0, 1.0f},
        {"dry phase", {{&VelaProcessor::paramMixKnob, 1.0f}, {&VelaProcessor::paramPhaseFlipButtonForDry, 1.0f}}, 0, -1.0f},
        {"Vint. latency", {{&VelaProcessor::paramMixKnob, 1.0f}, {&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 0.0f}}, 40, 1.0f},
        {"delay on dry", {{&VelaProcessor::paramMixKnob, 1.0f}, {&VelaProcessor::paramWetDelaySlider, 10.0f}, {&VelaProcessor::paramDelayPosButton, 1.0f}}, 441, 1.0f},
        {"delay on wet", {{&VelaProcessor::paramMixKnob, 1.0f}, {&VelaProcessor::paramWetDelaySlider, 10.0f}}, 0, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The rig starts with default settings, and the case's settings are applied afterwards.
        ProcessorRig rig (44100.0, 256, {});

        for (const auto& s : c.settings)
            setParameter (rig.processor, *s.first, s.second);

        // Prepares again so that the settings applied after construction take effect before
        // rendering.
        rig.processor.prepareToPlay (44100.0, 256);

        const auto out = rig.render (impulse (4096, 1000));
        // The spike must arrive unchanged: at sample 1000 plus the case's delay, with amplitude
        // 0.5 and the case's sign, to within 1e-6 on both channels.
        EXPECT_EQ (peakIndex (out, 0), 1000 + c.delay);
        EXPECT_NEAR (out.getSample (0, 1000 + c.delay), 0.5f * c.sign, 1e-6f);
        EXPECT_NEAR (out.getSample (1, 1000 + c.delay), 0.5f * c.sign, 1e-6f);
    }
}

TEST (SignalPath, WetPathAppliesItsFixedStagesWithEverythingOff)
{
    // Mix 0: only the wet path. Filters, drive, OS, delay and crosstalk are off, so what is left
    // is memoryless and linear at quiet levels: one gain at every level and frequency.
    auto wetGainDb = [] (double frequency, float amplitude)
    {
        // The high-pass and high-cut filters are switched off so that only the fixed stages shape
        // the gain.
        ProcessorRig rig (44100.0, 512, {{&VelaProcessor::paramMixKnob, 0.0f}, {&VelaProcessor::pHpfAvtBtn, 0.0f}, {&VelaProcessor::paramHighcutOnOffButton, 0.0f}});
        const auto input = stereoSine (44100, frequency, 44100.0, amplitude);
        const auto out = rig.render (input);
        // Measures over the second half second only (samples 22050 to 44099), which leaves out any
        // fade-in or settling at the start.
        return rmsDb (out, 0, 22050, 22050) - rmsDb (input, 0, 22050, 22050);
    };

    // Each stage in its own units: the colour and harmonics stages blend a share d of a curve with
    // slope k at rest into the signal (gain 1 - d + d k); the trims are fixed dB values; the wet
    // limiter's 4:1 first stage (10 dB threshold) makes up half of what it would take off 10 dB
    // above it, (1 - 1/4) x 10 / 2 dB, and its output gain adds the 0.5 dB its -0.5 dB threshold
    // leaves below full scale.
    auto blendDb = [] (double share, double slopeAtRest)
    { return juce::Decibels::gainToDecibels (1.0 - share + share * slopeAtRest); };
    const double cubicClip = std::pow (1.5, 3.0) * juce::Decibels::decibelsToGain (-4.0); // three 1.5x cubic clips, -4 dB
    const double a = -0.1, b = std::sin (a) + std::pow (std::sin (a), 4.0) - 0.1;         // the sine stages' rest points
    const double sineStages = std::cos (a) * (1.0 + 4.0 * std::pow (std::sin (a), 3.0)) * std::cos (b) * (1.0 + 2.0 * std::sin (b)) * juce::Decibels::decibelsToGain (4.0);
    // Worked example: cubicClip = 3.375 × 10^(-4/20) ≈ 2.13, so blendDb (0.1, 2.13) = 20 log10
    // (0.9 + 0.213) ≈ 0.93 dB. The trims add up to -5.6 dB, and the limiter terms give 0.75 × 10 /
    // 2 + 0.5 = 4.25 dB.
    const double expected = blendDb (0.1, sineStages)                                                                   // colour A, drive 0.1
                            + juce::Decibels::gainToDecibels (1.0 + juce::Decibels::decibelsToGain (-30.0) * cubicClip) // harmonics at -30 dB
                            + blendDb (0.1, cubicClip) + blendDb (0.022, cubicClip)                                     // colour B1, B2
                            - 0.7 - 0.9 - 4.0                                                                           // fixed trims
                            + (1.0 - 1.0 / 4.0) * 10.0 / 2.0 + 0.5;                                                     // wet limiter make-up

    // 0.01 is -40 dBFS.
    const double at1k = wetGainDb (1000.0, 0.01f); // -40 dBFS, far below the limiter
    EXPECT_NEAR (at1k, expected, 0.1);

    // Linear: the same gain 20 dB quieter; flat: the same gain at 100 Hz and 8 kHz.
    EXPECT_NEAR (wetGainDb (1000.0, 0.001f), at1k, 0.02);
    // The flatness check across frequency allows 0.1 dB, five times the 0.02 dB allowed for the
    // level check.
    EXPECT_NEAR (wetGainDb (100.0, 0.01f), at1k, 0.1);
    EXPECT_NEAR (wetGainDb (8000.0, 0.01f), at1k, 0.1);
}

TEST (SignalPath, MonoBusSkipsTheCrosstalk)
{
    // Drives the processor directly with a mono input, a disabled second input bus and a mono
    // output. The layout must be accepted, or the test fails.
    auto renderMono = [] (float rangeTwo)
    {
        VelaProcessor processor;
        holdStill (processor);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.inputBuses.add (juce::AudioChannelSet::disabled());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (processor.setBusesLayout (layout));

        for (auto s : {Setting{&VelaProcessor::paramMixKnob, 0.0f}, Setting{&VelaProcessor::paramDriveSlider, 1.0f},
                       Setting{&VelaProcessor::paramRangeTwoState, rangeTwo}})
            setParameter (processor, *s.first, s.second);

        // Prepared after the settings are in place. Drive is full and the mix is fully wet, so any
        // crosstalk would have the most effect.
        processor.prepareToPlay (48000.0, 128);
        juce::AudioBuffer<float> audio (1, 4096);
        for (int i = 0; i < 4096; ++i)
            audio.setSample (0, i, 0.3f * (float) std::sin (i * 0.05));

        juce::MidiBuffer midi;
        for (int start = 0; start < 4096; start += 128)
        {
            // A view over the same buffer processes it in place, 128 samples at a time, so `audio`
            // ends up holding the output.
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 1, start, 128);
            processor.processBlock (view, midi);
        }

        return audio;
    };

    // Range two at 0 and at 2 must give bit-identical mono output. Exact equality is checked
    // sample by sample, and the first differing index is reported.
    const auto without = renderMono (0.0f);
    const auto with = renderMono (2.0f);

    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (with.getSample (0, i), without.getSample (0, i)) << i;
}

TEST (SignalPath, CrosstalkLeaksIntoTheOtherChannelOnStereo)
{
    auto render = [] (float rangeTwo)
    {
        ProcessorRig rig (48000.0, 256, {{&VelaProcessor::paramMixKnob, 0.0f}, {&VelaProcessor::paramDriveSlider, 1.0f}, {&VelaProcessor::paramRangeTwoState, rangeTwo}});
        auto audio = stereoSine (8192, 2000.0, 48000.0, 0.3f);
        // The right channel gets no input, so anything on it in the output comes from the left
        // channel.
        audio.clear (1, 0, 8192); // signal on the left only
        return rig.render (audio);
    };

    const auto quiet = render (0.0f);
    const auto leaking = render (1.0f);

    // Full drive: the crosstalk sits 55 dB down, so the right channel gains something.
    EXPECT_GT (rmsDb (leaking, 1, 4096, 4096), rmsDb (quiet, 1, 4096, 4096) + 3.0);
}

TEST (SignalPath, DriveSectionFadesInAfterPreparationAndGoesToUnityOnSilence)
{
    ProcessorRig rig (44100.0, 256, {{&VelaProcessor::paramMixKnob, 0.0f}});

    // The first drive-section block starts from gain 0.
    auto first = rig.render (stereoSine (256, 1000.0, 44100.0, 0.25f));
    // The first output sample is close to zero, and the last 64 samples of the first block are at
    // least 6 dB louder than its first 64.
    EXPECT_LT (std::abs (first.getSample (0, 0)), 1e-3f);
    EXPECT_GT (rmsDb (first, 0, 192, 64), rmsDb (first, 0, 0, 64) + 6.0);

    juce::AudioBuffer<float> silence (4, 256);
    silence.clear();
    // A block of silence must leave the drive-section gain at exactly 1.
    rig.render (silence);
    EXPECT_EQ (EngineProbe (rig.processor.getEngine()).getDriveSectionGain(), 1.0f);
}

TEST (SignalPath, OverdriveTypeChangeRestartsTheDriveModulesAtTheNextBlockWithoutAllocating)
{
    // Loud noise drives the overdrive path's compressor hard. After 16 samples of silence its
    // envelope is still releasing, unless "OD Type" re-prepared the modules at that block's start.
    for (const bool switchType : { false, true })
    {
        SCOPED_TRACE (switchType ? "OD Type switched" : "OD Type kept");
        ProcessorRig rig (48000.0, 512, {{&VelaProcessor::paramOverDriveButton, 1.0f}, {&VelaProcessor::paramDriveSlider, 1.0f}});
        auto noise = stereoSine (4096, 3000.0, 48000.0, 0.9f);
        // The fixed seed makes the noise, uniform in [-0.9, 0.9), the same on every run.
        juce::Random random (4);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                noise.setSample (ch, i, random.nextFloat() * 1.8f - 0.9f);
        rig.render (noise);
        // A gain reduction factor below 0.5 confirms that the compressor is clamping hard before
        // the switch.
        ASSERT_LT (EngineProbe (rig.processor.getEngine()).getOverdriveDynamics().getGainReduction(), 0.5f);

        if (switchType)
            setParameter (rig.processor, VelaProcessor::paramAltOverDriveButton, 1.0f);

        // The switch waits for its dip's silence (5 ms) and takes effect at the start of the
        // piece there: the noise goes on until then, then 16 samples of silence.
        juce::MidiBuffer midi;
        // The loop feeds 16-sample blocks until it has covered the dip plus at least one block of
        // silence.
        const int dip = VelaEngine::switchDuckLengthFor (48000.0);

        for (int done = 0; done < dip + 16; done += 16)
        {
            juce::AudioBuffer<float> block (4, 16);
            block.clear();

            if (done < dip)
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, noise, ch, done % 4000, 16);

            // Counts allocations per block, which covers the block where the switch takes effect.
            AllocationCounter allocations;
            rig.processor.processBlock (block, midi);
            EXPECT_EQ (allocations.count(), 0u);
        }

        // When the modules have been re-prepared, the envelope reads exactly 1. When they have
        // not, the envelope is still below 0.99 after the 16 silent samples.
        if (switchType)
            EXPECT_EQ (EngineProbe (rig.processor.getEngine()).getOverdriveDynamics().getGainReduction(), 1.0f);
        else
            EXPECT_LT (EngineProbe (rig.processor.getEngine()).getOverdriveDynamics().getGainReduction(), 0.99f);
    }
}

TEST (SignalPath, LatencyFollowsTheOversamplingSetting)
{
    // JUCE's own oversamplers, built as the processor builds them, are the reference.
    auto juceLatency = [] (int factorOrder)
    {
        // Two channels, the equiripple half-band FIR, maximum quality, no integer latency, and the
        // reference latency is double the oversampler's figure. The test requires the processor to
        // report exactly this value.
        juce::dsp::Oversampling<double> os (2, (size_t) factorOrder, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, false);
        os.initProcessing (512);
        return 2 * (int) os.getLatencyInSamples();
    };

    // factorOrder -1 means oversampling is off (latency 0) and -2 means type 0 (a fixed 40
    // samples). Any other value is the JUCE order expected. Type 1 always uses order 1. Type 2
    // uses order 3 at 44.1 and 48 kHz, order 2 at 88.2 and 96 kHz, and order 1 at 64 and 192 kHz.
    const struct { double rate; float os; float type; int factorOrder; } cases[] = {
        { 44100.0, 0.0f, 2.0f, -1 }, { 44100.0, 1.0f, 0.0f, -2 },
        { 44100.0, 1.0f, 1.0f, 1 }, { 48000.0, 1.0f, 1.0f, 1 },
        { 44100.0, 1.0f, 2.0f, 3 }, { 48000.0, 1.0f, 2.0f, 3 }, { 64000.0, 1.0f, 2.0f, 1 },
        { 88200.0, 1.0f, 2.0f, 2 }, { 96000.0, 1.0f, 2.0f, 2 }, { 192000.0, 1.0f, 2.0f, 1 },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig (c.rate, 512, {{&VelaProcessor::paramOversamplingButton, c.os}, {&VelaProcessor::paramOversamplingTypeSlider, c.type}});
        const int expected = c.factorOrder == -1 ? 0 : (c.factorOrder == -2 ? 40 : juceLatency (c.factorOrder));
        EXPECT_EQ (rig.processor.getLatencySamples(), expected) << c.rate << " os " << c.os << " type " << c.type;

        // The oversampler index is checked only for the cases that build a JUCE oversampler.
        if (c.factorOrder > 0)
        {
            EXPECT_EQ (rig.processor.getTelemetry().getOversamplerIndex(), c.factorOrder);
        }
    }

    // Switching OS off and on re-reports each change (from the message thread's poll).
    ProcessorRig rig (48000.0, 512, {{&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 0.0f}});
    EXPECT_EQ (rig.processor.getLatencySamples(), 40);
    setParameter (rig.processor, VelaProcessor::paramOversamplingButton, 0.0f);
    // Waits three resting periods so that the message thread's poll has run at least once before
    // the check.
    vela::test::pumpMessages (3 * vela::LatencyReporter::restingPeriodMs);
    EXPECT_EQ (rig.processor.getLatencySamples(), 0);
    setParameter (rig.processor, VelaProcessor::paramOversamplingButton, 1.0f);
    vela::test::pumpMessages (3 * vela::LatencyReporter::restingPeriodMs);
    EXPECT_EQ (rig.processor.getLatencySamples(), 40);
}

TEST (SignalPath, DryDelayNeverReplaysAudioFromBeforeALatencyUpdate)
{
    // Mix 1 hears only the delayed dry path. A loud passage fills the 40-sample dry delay; after
    // OS goes off and on again (same type, same delay), only silence may come out.
    ProcessorRig rig (48000.0, 256, {{&VelaProcessor::paramMixKnob, 1.0f}, {&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 0.0f}});
    // A loud passage fills the dry delay line with audio.
    rig.render (stereoSine (1024, 1000.0, 48000.0, 0.5f));

    juce::AudioBuffer<float> silence (4, 1024);
    silence.clear();
    // Oversampling goes off and then back on with the same type, so the dry delay returns to the
    // same 40 samples and could replay what it held.
    setParameter (rig.processor, VelaProcessor::paramOversamplingButton, 0.0f);
    rig.render (silence);
    setParameter (rig.processor, VelaProcessor::paramOversamplingButton, 1.0f);
    const auto out = rig.render (silence);

    // The magnitude over both output channels must be exactly zero.
    EXPECT_EQ (out.getMagnitude (0, 0, 1024), 0.0f);
    EXPECT_EQ (out.getMagnitude (1, 0, 1024), 0.0f);
}

TEST (SignalPath, LatencyChangedOnAnotherThreadIsReportedFromTheMessageThread)
{
    // Records, for each latency-change notification, whether it arrived on the message thread.
    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                reports.push_back (juce::MessageManager::existsAndIsCurrentThread());
        }
        std::vector<bool> reports; // on the message thread?
    } listener;

    ProcessorRig rig (48000.0, 512, {{&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 0.0f}});
    rig.processor.addListener (&listener);

    // Automation on the audio thread only stores: the host is never called from there...
    std::thread audio ([&] {
        juce::AudioBuffer<float> quiet (4, 512);
        quiet.clear();
        rig.render (quiet);
        setParameter (rig.processor, VelaProcessor::paramOversamplingButton, 0.0f);
        rig.render (quiet);
    });
    audio.join();
    // The reported latency stays at 40 until the message thread picks up the change.
    EXPECT_EQ (rig.processor.getLatencySamples(), 40);
    EXPECT_TRUE (listener.reports.empty());

    // ...the message thread tells it.
    vela::test::pumpMessages (3 * vela::LatencyReporter::restingPeriodMs);
    EXPECT_EQ (rig.processor.getLatencySamples(), 0);
    // After pumping, there must be exactly one report, and it must have come from the message
    // thread.
    EXPECT_EQ (listener.reports, std::vector<bool> { true });

    // A state restore on the host's thread reports before it returns, for the host that asks next.
    juce::MemoryBlock withOs;
    {
        VelaProcessor source;
        setParameter (source, VelaProcessor::paramOversamplingButton, 1.0f);
        setParameter (source, VelaProcessor::paramOversamplingTypeSlider, 0.0f);
        source.getStateInformation (withOs);
    }
    // Restores on another thread and joins, then checks the latency right away without pumping
    // messages.
    std::thread ([&] { rig.processor.setStateInformation (withOs.getData(), (int) withOs.getSize()); }).join();
    EXPECT_EQ (rig.processor.getLatencySamples(), 40);
    rig.processor.removeListener (&listener);
}

TEST (SignalPath, DriveModulesNeverDrawFromTheSharedSystemGenerator)
{
    // Every instance's audio thread would otherwise advance one unlocked generator.
    VelaProcessor processor;
    setParameter (processor, VelaProcessor::paramOverDriveButton, 1.0f);
    setParameter (processor, VelaProcessor::paramDriveSlider, 0.5f);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    // Any draw from the shared system generator would change its seed, so an unchanged seed after
    // twenty blocks means no draws were made.
    const auto seed = juce::Random::getSystemRandom().getSeed();
    auto audio = stereoSine (256 * 20, 200.0, 48000.0, 0.5f);
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 4, start, 256);
        processor.processBlock (view, midi);
    }

    EXPECT_EQ (juce::Random::getSystemRandom().getSeed(), seed);
}

TEST (SignalPath, DryAndWetArriveTogetherForEveryOversamplingSetting)
{
    // Oversampling off, then types 0, 1 and 2.
    const struct { float os; float type; } cases[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 1.0f, 2.0f } };

    for (const auto& c : cases)
    {
        auto peakFor = [&] (float mix)
        {
            // Wide-open filters, so the wet impulse is not smeared by them.
            ProcessorRig rig (48000.0, 256, {{&VelaProcessor::paramOversamplingButton, c.os}, {&VelaProcessor::paramOversamplingTypeSlider, c.type}, {&VelaProcessor::pHpfAvtBtn, 0.0f}, {&VelaProcessor::paramHighcutOnOffButton, 0.0f}, {&VelaProcessor::paramMixKnob, mix}});
            // Renders a block of silence first so that the fade-in after preparation has finished
            // before the impulse arrives.
            rig.render (juce::AudioBuffer<float> (stereoSine (4096, 100.0, 48000.0, 0.0f))); // settle the fade-in
            return peakIndex (rig.render (impulse (4096, 1000)), 0);
        };

        const int dry = peakFor (1.0f);
        const int wet = peakFor (0.0f);
        // Prints both peak positions to aid diagnosis. The check then allows the dry and wet peaks
        // to differ by one sample at most.
        std::cout << "[ OS " << c.os << " type " << c.type << ": dry peak " << dry << ", wet peak " << wet << " ]" << std::endl;
        EXPECT_NEAR (wet, dry, 1) << "os " << c.os << " type " << c.type;
    }
}

TEST (SignalPath, PreparationSetsRampLengthsByRate)
{
    // Worked numbers from the cases: the limiter ramp is the rate divided by 1000 and truncated
    // (44100 → 44, 22050 → 22), and the meter ramp is half a second. At 22050 Hz the delay ramp
    // and the LPF maximum match those at 44100 Hz (44100 samples and 20 kHz).
    const struct { double rate; int limiter, meter, delay; float lpfMax; } cases[] = {
        { 44100.0, 44, 22050, 44100, 20000.0f },
        { 48000.0, 48, 24000, 48000, 22000.0f },
        { 96000.0, 96, 48000, 96000, 24000.0f },
        { 22050.0, 22, 11025, 44100, 20000.0f },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig (c.rate, 512, {});
        EXPECT_EQ (EngineProbe (rig.processor.getEngine()).getWetLimiterRampLength(), c.limiter) << c.rate;
        EXPECT_EQ (EngineProbe (rig.processor.getEngine()).getLimiterMeterRampLength(), c.meter) << c.rate;
        EXPECT_EQ (EngineProbe (rig.processor.getEngine()).getWetDelayRampLength(), c.delay) << c.rate;
        EXPECT_EQ (EngineProbe (rig.processor.getEngine()).getLpfMaximum(), c.lpfMax) << c.rate;
    }
}

TEST (SignalPath, EveryStageStaysFiniteAndNeverAllocates)
{
    const std::vector<std::vector<Setting>> combinations = {
        {},
        {{&VelaProcessor::paramOverDriveButton, 1.0f}, {&VelaProcessor::paramDriveSlider, 0.8f}},
        {{&VelaProcessor::paramOverDriveButton, 1.0f}, {&VelaProcessor::paramAltOverDriveButton, 1.0f}, {&VelaProcessor::paramDrivePosSlider, 1.0f}},
        {{&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 0.0f}},
        {{&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 1.0f}},
        {{&VelaProcessor::paramOversamplingButton, 1.0f}, {&VelaProcessor::paramOversamplingTypeSlider, 2.0f}},
        {{&VelaProcessor::pLpfTypeBtn, 1.0f}, {&VelaProcessor::paramHighCutoff, 800.0f}, {&VelaProcessor::paramHighCutResonance, 9.5f}},
        {{&VelaProcessor::pHpfSlopeSldr, 2.0f}, {&VelaProcessor::paramHighcutFilterSlopeSlider, 2.0f}, {&VelaProcessor::pHpfResSldr, 10.0f}},
        {{&VelaProcessor::pHpfSlopeSldr, 1.0f}, {&VelaProcessor::paramHighcutFilterSlopeSlider, 1.0f}, {&VelaProcessor::paramRangeInOutOneSlider, 1.0f}, {&VelaProcessor::paramRangeInOutTwoSlider, 1.0f}},
        {{&VelaProcessor::paramWetDelaySlider, 50.0f}, {&VelaProcessor::paramRangeTwoState, 2.0f}, {&VelaProcessor::pBiasSlider, 6.0f}},
        {{&VelaProcessor::paramMixKnob, 0.5f}, {&VelaProcessor::paramMasterOutSlider, 12.0f}, {&VelaProcessor::paramMainOutVol, 24.0f}},
    };

    for (size_t i = 0; i < combinations.size(); ++i)
    {
        // Built with default settings. Each combination is applied afterwards and then prepared
        // again.
        ProcessorRig rig (48000.0, 512, {});

        for (const auto& s : combinations[i])
            setParameter (rig.processor, *s.first, s.second);

        rig.processor.prepareToPlay (48000.0, 512);

        juce::Random random (3);
        juce::AudioBuffer<float> noise (4, 512);
        noise.clear();
        juce::MidiBuffer midi;
        // Processes one block of zeros before the counter starts, so allocations on the first
        // block are not counted.
        rig.processor.processBlock (noise, midi); // first block outside the count

        AllocationCounter counter;
        float peak = 0.0f;
        bool finite = true;

        for (int block = 0; block < 40; ++block)
        {
            // Block sizes cycle through 512, 17 and 1 over the 40 blocks, so a full block, an odd
            // size and a single sample are each tested.
            const int n = block % 3 == 0 ? 512 : (block % 3 == 1 ? 17 : 1);
            // The view never goes past the 512 samples allocated for `noise`, so no buffer is
            // resized inside the counted region.
            juce::AudioBuffer<float> view (noise.getArrayOfWritePointers(), 4, 0, n);

            for (int ch = 0; ch < 4; ++ch)
                for (int s = 0; s < n; ++s)
                    view.setSample (ch, s, random.nextFloat() * 2.0f - 1.0f);

            rig.processor.processBlock (view, midi);

            // Only output channels 0 and 1 are checked for finite values and peak level.
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < n; ++s)
                {
                    finite = finite && std::isfinite (view.getSample (ch, s));
                    peak = std::max (peak, std::abs (view.getSample (ch, s)));
                }
        }

        EXPECT_EQ (counter.count(), 0u) << "combination " << i;
        EXPECT_TRUE (finite) << "combination " << i;
        // The ceiling is 0.1 dB above full scale, a gain of about 1.0116.
        EXPECT_LE (peak, outputCeiling) << "combination " << i;
    }
}
