/*
 * Tests VelaProcessor as a host sees it: which bus layouts it accepts, what it reports to the
 * host, the Crossfader on its own, blocks of odd and zero size, bypass with the wet phase flipped,
 * where the sidechain is split off, allocation during processing, and the on/off fade. The helpers
 * build host buffers with main channels first and sidechain channels after, then run whole blocks
 * until the fades are over. The bypass tests set parameters, prepare, settle the fade and only
 * then compare output with input. Without settling first, the tests would compare samples still
 * inside a fade.
 */
#include "TestSupport.h"
#include "AllocationCounter.h"
#include "engine/EngineProbe.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

using vela::ParamIndex;

using vela::test::setParameter;

namespace
{
using Set = juce::AudioChannelSet;

// A host buffer: main channels first, then sidechain channels, filled with distinct ramps.
juce::AudioBuffer<float> makeHostBuffer (int channels, int samples)
{
    // Each channel gets its own ramp, so a swapped or copied channel shows up. Even channels rise
    // and odd ones fall, offset by 0.1 per channel: channel 1, sample 0 is -0.001 + 0.1 = 0.099.
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, 0.001f * (float) (i + 1) * (ch % 2 == 0 ? 1.0f : -1.0f) + 0.1f * (float) ch);

    return buffer;
}

/** Runs blocks until an on/off fade, which lasts a fixed number of samples, is over. */
/** Samples until an on/off fade and a switch's dip (fade out, a hold as long as the longest
    latency, fade in) are both over. */
int settleLength (VelaProcessor& p)
{
    // An unprepared processor reports a rate of 0, so 44100 is used to size the switch dip.
    const double rate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;
    // Takes whichever is longer, the start fade or the whole dip of a switch, so both are over
    // when this many samples have run.
    return juce::jmax (EngineProbe (p.getEngine()).getStartFadeLength(), 2 * VelaEngine::switchDuckLengthFor (rate) + 512);
}

void settleOnOffFade (VelaProcessor& p, int channels, int block)
{
    juce::MidiBuffer midi;

    // The loop runs whole blocks until it reaches the settle length. With a length of 480 and
    // 64-sample blocks it runs 8 blocks, which is 512 samples.
    for (int done = 0; done < settleLength (p); done += block)
    {
        // A fresh buffer goes in each time, because processBlock overwrites the buffer it is
        // given.
        auto buffer = makeHostBuffer (channels, block);
        p.processBlock (buffer, midi);
    }
}

struct Processor : public ::testing::Test
{
    VelaProcessor processor;
    juce::MidiBuffer midi;

    // The rate and block size are set before prepareToPlay, so getSampleRate reports this rate to
    // settleLength and to the engine.
    void prepare (int blockSize, double rate = 48000.0)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }
};
} // namespace

// Accepted only when the main input and output are the same set and that set is mono or stereo.
// The sidechain may be any width, or disabled.
TEST (BusLayouts, AcceptedExactlyWhenMainBusesMatchAndAreMonoOrStereo)
{
    VelaProcessor processor;

    const struct { Set in, sidechain, out; bool accepted; } cases[] = {
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::mono(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), Set::stereo(), false },
        { Set::create5point1(), Set::stereo(), Set::create5point1(), false },
        { Set::stereo(), Set::stereo(), Set::create5point1(), false },
        { Set::stereo(), Set::disabled(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::create5point1(), Set::stereo(), true },
        { Set::disabled(), Set::disabled(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        // The order of buses matters: input bus 0 is the main input and input bus 1 is the
        // sidechain.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " / " << c.sidechain.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (BusLayouts, HostAnswers)
{
    VelaProcessor processor;
    EXPECT_EQ (processor.getName(), "Vela Strix");
    EXPECT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // With the default layout, the 4 input channels are the stereo main bus followed by the stereo
    // sidechain.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 4);
    EXPECT_FALSE (processor.acceptsMidi() || processor.producesMidi() || processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.hasEditor());
}

TEST (Crossfade, FadesLinearlyOverItsLengthInAnyBlocks)
{
    // treated = treated * s + untreated * (1 - s); s starts at the old end and steps 1/L per sample.
    auto expected = [] (double share, int ch) { return (-1.0 - ch) * share + (3.0 + ch) * (1.0 - share); };

    struct Case { int length; std::vector<int> blocks; bool on; };
    // The blocks need not add up to the length. Each block is placed against the running sample
    // count, and the leading 0 in the last case checks that an empty block moves nothing.
    const Case cases[] = { { 1, { 1, 1 }, true }, { 2, { 2 }, true }, { 7, { 7, 3 }, false }, { 512, { 512 }, true },
                           { 10, { 3, 3, 3, 3 }, true }, { 10, { 1, 16 }, false }, { 4, { 0, 4 }, true } };

    for (const auto& c : cases)
    {
        Crossfader crossfader;
        crossfader.setLength (c.length);
        // Starts at the far end from the target, so a full fade of length samples follows.
        crossfader.jumpTo (! c.on);
        crossfader.setTarget (c.on);
        int done = 0;

        for (int n : c.blocks)
        {
            juce::AudioBuffer<double> untreated (2, n), treated (2, n);

            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                {
                    untreated.setSample (ch, k, 3.0 + ch);
                    treated.setSample (ch, k, -1.0 - ch);
                }

            crossfader.process (untreated, treated);

            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                {
                    // The fraction of the fade done is capped at 1. With length 10 and blocks of
                    // 3, sample 9 is at 0.9 and sample 10 onward is at 1.
                    const double in = juce::jmin (1.0, (double) (done + k) / c.length);
                    EXPECT_NEAR (treated.getSample (ch, k), expected (c.on ? in : 1.0 - in, ch), 1e-12)
                        << "length " << c.length << " sample " << done + k;
                }

            done += n;
        }

        // The crossfader counts as settled exactly when the samples run reach the length. With
        // length 10 and blocks {1, 16}, 17 >= 10, so it has settled.
        EXPECT_EQ (crossfader.isSettled(), done >= c.length) << c.length;
    }
}

TEST (Crossfade, TurnsAroundFromWhereItStandsAndKeepsItsShareOverANewLength)
{
    Crossfader crossfader;
    crossfader.setLength (8);
    crossfader.jumpTo (false);
    crossfader.setTarget (true);

    juce::AudioBuffer<double> untreated (1, 3), treated (1, 3);
    untreated.clear();
    treated.clear();
    crossfader.process (untreated, treated);
    // After 3 of 8 samples the share has moved 3 steps of 1/8.
    EXPECT_DOUBLE_EQ (crossfader.getShare(), 3.0 / 8.0);

    // Switched back after 3 of 8 samples: 3 samples to get back to the untreated end.
    crossfader.setTarget (false);
    // Turning back runs at the same 1/8 per sample from where it stood, so 3 more samples return
    // the share from 3/8 to 0.
    crossfader.process (untreated, treated);
    EXPECT_TRUE (crossfader.isSettled());
    EXPECT_DOUBLE_EQ (crossfader.getShare(), 0.0);

    crossfader.setTarget (true);
    crossfader.process (untreated, treated);
    // Changing the length keeps the current share of 3/8 rather than rescaling it, and the fade
    // stays open.
    crossfader.setLength (16);
    EXPECT_DOUBLE_EQ (crossfader.getShare(), 3.0 / 8.0);
    EXPECT_FALSE (crossfader.isSettled());
}

TEST (Crossfade, IntoAClearedBufferAddsOnlyTheFadingSource)
{
    juce::AudioBuffer<double> untreated (1, 4), treated (1, 4);
    untreated.clear();
    for (int k = 0; k < 4; ++k)
        untreated.setSample (0, k, 1.0);
    treated.clear();

    Crossfader crossfader;
    crossfader.setLength (4);
    crossfader.jumpTo (false);
    crossfader.setTarget (true);
    // The fade runs from untreated toward treated. With treated all zero, the output is the
    // untreated 1.0 times (1 - s), which steps down by 1/4 per sample.
    crossfader.process (untreated, treated);

    const double expected[] = { 1.0, 0.75, 0.5, 0.25 };
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ (treated.getSample (0, k), expected[k]);
    // Writing into a buffer that was cleared must also reset its cleared flag. Otherwise a later
    // stage could treat the faded samples as silence.
    EXPECT_FALSE (treated.hasBeenCleared());
}

TEST_F (Processor, ZeroAndOneSampleBlocksAreSafe)
{
    prepare (64);

    for (int n : { 0, 1, 0, 1, 1 })
    {
        auto buffer = makeHostBuffer (4, n);
        // The copy keeps the input, because processBlock rewrites the buffer in place.
        auto input = buffer;
        processor.processBlock (buffer, midi);

        for (int i = 0; i < n; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_TRUE (std::isfinite (buffer.getSample (ch, i)));

            // Channels 2 and 3 are the sidechain. The host gets them back unchanged, even in 0-
            // and 1-sample blocks.
            for (int ch = 2; ch < 4; ++ch)
                EXPECT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
        }
    }

    // One-sample blocks: the switching block is still all processed (share 1), and the fade
    // takes as many blocks as it has samples; then the input passes.
    setParameter (processor, VelaProcessor::paramOnOffToggle, 0.0f);
    setParameter (processor, VelaProcessor::paramPhaseFlipButtonForWet, 1.0f);
    // Every block here is one sample long, so settling takes settleLength blocks.
    settleOnOffFade (processor, 4, 1);

    auto buffer = makeHostBuffer (4, 1);
    auto input = buffer;
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), -input.getSample (0, 0));
}

TEST_F (Processor, WetPhaseFlipAppliesWhileTheEffectIsOff)
{
    prepare (128);
    setParameter (processor, VelaProcessor::paramOnOffToggle, 0.0f);
    setParameter (processor, VelaProcessor::paramPhaseFlipButtonForWet, 1.0f);

    for (int block = 0; block < 12; ++block)
    {
        auto buffer = makeHostBuffer (4, 128);
        auto input = buffer;
        processor.processBlock (buffer, midi);

        // Skips blocks that start inside the settle length. Later blocks must be the exact negated
        // input.
        if (block * 128 < settleLength (processor))
            continue; // the fade out of the wet path and the phase switch's dip

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_FLOAT_EQ (buffer.getSample (ch, i), -input.getSample (ch, i));

        // Sidechain channels go back untouched.
        for (int ch = 2; ch < 4; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
    }
}

TEST_F (Processor, SidechainIsSplitOffByItsBusWidth)
{
    // The host buffer holds the stereo main bus plus as many channels as the sidechain bus is
    // wide.
    const struct { Set sidechain; int hostChannels; int expected; } cases[] = {
        { Set::disabled(), 2, 0 },
        { Set::mono(), 3, 1 },
        { Set::stereo(), 4, 2 },
    };

    for (const auto& c : cases)
    {
        VelaProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (Set::stereo());
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (Set::stereo());
        ASSERT_TRUE (p.setBusesLayout (layout));

        // Bypassed, and its fade out over, so the wet chain (which widens a mono sidechain)
        // no longer runs.
        setParameter (p, VelaProcessor::paramOnOffToggle, 0.0f);
        p.setRateAndBufferSizeDetails (44100.0, 32);
        p.prepareToPlay (44100.0, 32);
        settleOnOffFade (p, c.hostChannels, 32);

        auto buffer = makeHostBuffer (c.hostChannels, 32);
        auto input = buffer;
        p.processBlock (buffer, midi);

        // The engine keeps the sidechain of the last piece it processed (a block ends in pieces
        // where the control grid falls): the end of the block.
        const auto& sidechain = EngineProbe (p.getEngine()).getSidechainBuffer();
        ASSERT_EQ (sidechain.getNumChannels(), c.expected);
        // The sidechain buffer may be shorter than the block, so it is matched against the block's
        // tail. For example, 20 samples give an offset of 12.
        const int offset = 32 - sidechain.getNumSamples();

        for (int ch = 0; ch < c.expected; ++ch)
            for (int i = 0; i < sidechain.getNumSamples(); ++i)
                EXPECT_EQ ((float) sidechain.getSample (ch, i), input.getSample (2 + ch, offset + i));
    }
}

// Blocks of 65, 200 and 1000 samples exceed the 64 the processor was prepared for, yet every
// sample must still come out phase-flipped.
TEST_F (Processor, BlocksLongerThanPreparedAreProcessedWhole)
{
    prepare (64);
    setParameter (processor, VelaProcessor::paramOnOffToggle, 0.0f);
    setParameter (processor, VelaProcessor::paramPhaseFlipButtonForWet, 1.0f);

    settleOnOffFade (processor, 4, 64);

    for (int n : { 65, 200, 1000 })
    {
        auto buffer = makeHostBuffer (4, n);
        auto input = buffer;
        processor.processBlock (buffer, midi);

        for (int i = 0; i < n; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), -input.getSample (1, i)) << "n=" << n << " i=" << i;
    }
}

TEST_F (Processor, MonoLayoutProcessesOneChannel)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::mono());
    layout.inputBuses.add (Set::disabled());
    layout.outputBuses.add (Set::mono());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    prepare (16);
    setParameter (processor, VelaProcessor::paramPhaseFlipButtonForWet, 1.0f);
    setParameter (processor, VelaProcessor::paramOnOffToggle, 0.0f);
    settleOnOffFade (processor, 1, 16);

    auto buffer = makeHostBuffer (1, 16);
    auto input = buffer;
    processor.processBlock (buffer, midi);

    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), -input.getSample (0, i));
}

TEST_F (Processor, ProcessBlockNeverAllocates)
{
    prepare (512);
    auto buffer = makeHostBuffer (4, 512);

    // Warm up once: the first block may touch lazily built framework state.
    processor.processBlock (buffer, midi);

    AllocationCounter counter;

    for (int i = 0; i < 200; ++i)
    {
        // Sizes cover 0 to 512 in a scattered order. For example, i = 14 gives 518 mod 513 = 5.
        const int n = (i * 37) % 513; // 0..512, odd sizes included

        // Toggles at i = 10, 60, 110 and 160 to off, on, off, on. This way allocation is also
        // checked while fades are running.
        if (i % 50 == 10)
            setParameter (processor, VelaProcessor::paramOnOffToggle, (float) ((i / 50) % 2));

        // A view over the first n samples of the buffer made before counting began, so the test
        // builds no new sample storage.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 4, 0, n);
        processor.processBlock (view, midi);
    }

    EXPECT_EQ (counter.count(), 0u);
}

TEST (OnOff, FirstBlockAfterPreparationFadesFromTheLastBlocksState)
{
    // A 5 kHz tone through a 24 dB low-pass at 200 Hz: the processed signal is all but silent,
    // so a fade out of the effect shows as the input rising from nothing.
    constexpr int n = 1024;
    // Four channels, of which the sidechain channels 2 and 3 stay silent.
    juce::AudioBuffer<float> tone (4, n);
    tone.clear();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            tone.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 5000.0 * i / 48000.0));

    // A fresh processor whose state is off, and one switched off just before a re-prepare.
    for (const bool playedBefore : { false, true })
    {
        SCOPED_TRACE (playedBefore ? "switched off, then re-prepared" : "fresh, state off");
        VelaProcessor p;
        juce::MidiBuffer midi;
        setParameter (p, VelaProcessor::paramHighCutoff, 200.0f);
        setParameter (p, VelaProcessor::paramHighcutFilterSlopeSlider, 1.0f);

        if (playedBefore)
        {
            // Runs one block with the effect on, so the off switch that follows comes after real
            // processing, before the processor is prepared again.
            p.prepareToPlay (48000.0, n);
            auto block = tone;
            p.processBlock (block, midi);
        }

        // The processor is switched off before prepareToPlay, so the first block after preparation
        // must fade from the processed state toward the input.
        setParameter (p, VelaProcessor::paramOnOffToggle, 0.0f);
        p.setRateAndBufferSizeDetails (48000.0, n);
        p.prepareToPlay (48000.0, n);

        auto first = tone;
        p.processBlock (first, midi);
        // The start of the block is still mostly the filtered, near-silent signal, with RMS under
        // a tenth of the tone's.
        EXPECT_LT (first.getRMSLevel (0, 0, 32), 0.1f * tone.getRMSLevel (0, 0, 32));

        // By the end of the 1024-sample block the fade is over and the output is within 0.01 of
        // the input.
        for (int i = n - 16; i < n; ++i)
            EXPECT_NEAR (first.getSample (0, i), tone.getSample (0, i), 0.01f) << i;

        auto second = tone;
        p.processBlock (second, midi);

        // Once the fade is over, the input passes through bit for bit.
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (second.getSample (0, i), tone.getSample (0, i)) << i;
    }
}

TEST (OnOff, CrossfadesBothWaysOverAFixedTimeWhateverTheBlockSize)
{
    // As above, the processed tone is all but silent: switching off, the output is the input
    // faded in over the fixed fade; switching on, the input faded out over the same time.
    constexpr int n = 8192;
    juce::AudioBuffer<float> tone (4, n);
    tone.clear();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            tone.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 5000.0 * i / 48000.0));

    for (const int block : { 64, 8192 })
    {
        VelaProcessor p;
        juce::MidiBuffer midi;
        setParameter (p, VelaProcessor::paramHighCutoff, 200.0f);
        setParameter (p, VelaProcessor::paramHighcutFilterSlopeSlider, 1.0f);
        p.setRateAndBufferSizeDetails (48000.0, block);
        p.prepareToPlay (48000.0, block);
        const int length = EngineProbe (p.getEngine()).getStartFadeLength();
        // 480 samples at 48 kHz is 10 ms.
        EXPECT_EQ (length, 480);

        // Renders the whole tone in slices of the block size. A block of 8192 is a single call.
        auto render = [&]
        {
            auto audio = tone;

            for (int start = 0; start < n; start += block)
            {
                juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 4, start, block);
                p.processBlock (view, midi);
            }

            return audio;
        };

        // A first render with the effect on lets the filter and the on state settle before either
        // switch.
        render();

        for (const bool on : { false, true })
        {
            SCOPED_TRACE (juce::String ("block ") + juce::String (block) + (on ? ", switched on" : ", switched off"));
            setParameter (p, VelaProcessor::paramOnOffToggle, on ? 1.0f : 0.0f);
            const auto out = render();

            for (int i = 0; i < n; i += 7)
            {
                // The untreated share rises from 0 to 1 over the fade. At i = 240 it is 0.5, so
                // both switching off and switching on expect half the tone.
                const float untreatedShare = juce::jmin (1.0f, (float) i / (float) length);
                const float expected = tone.getSample (0, i) * (on ? 1.0f - untreatedShare : untreatedShare);
                ASSERT_NEAR (out.getSample (0, i), expected, 0.01f) << i;
            }
        }
    }
}
