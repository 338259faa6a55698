#include "AllocationCounter.h"
#include "ProcessorRig.h"
#include "dsp/DSPMixer.h"
#include "dsp/MDelayLine.h"
#include "dsp/MasterGain.h"
#include "dsp/SumBuffers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double fs = 48000.0;

juce::AudioBuffer<double> noise (int channels, int samples, int seed)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);

    return buffer;
}

// Runs a buffer through the delay in blocks of the given (cycled) sizes.
void delayInBlocks (MDelayLine& line, juce::AudioBuffer<double>& buffer, std::initializer_list<int> sizes)
{
    auto it = sizes.begin();

    for (int start = 0; start < buffer.getNumSamples();)
    {
        const int n = juce::jmin (*it, buffer.getNumSamples() - start);
        juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        line.process (block);
        start += n;

        if (++it == sizes.end())
            it = sizes.begin();
    }
}
} // namespace

TEST (MDelayLine, OutputIsTheInputShiftedForAnyDelayAndBlockSizes)
{
    constexpr int maxBlock = 256, maxDelay = 1000, length = 3000;
    const auto input = noise (2, length, 5);

    // Sizes above the prepared block (300, 700) must run in pieces without overrunning the line.
    for (int delay : { 0, 1, 100, 255, 256, 257, 300, 1000 })
        for (auto sizes : { std::initializer_list<int> { 256 }, { 1, 17, 256, 5 }, { 300, 700, 1 }, { 64 } })
        {
            MDelayLine line;
            line.prepare ({ fs, (juce::uint32) maxBlock, 2 }, maxDelay);
            line.setDelaySamples (delay);

            juce::AudioBuffer<double> buffer;
            buffer.makeCopyOf (input);
            delayInBlocks (line, buffer, sizes);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), i >= delay ? input.getSample (ch, i - delay) : 0.0)
                        << "delay " << delay << ", first block " << *sizes.begin() << ", ch " << ch << ", sample " << i;
        }
}

TEST (MDelayLine, BypassChangeAndClamp)
{
    MDelayLine line;
    line.prepare ({ fs, 128, 2 }, 400);
    line.setDelaySamples (100);
    line.setBypassed (true);

    const auto input = noise (2, 128, 9);
    juce::AudioBuffer<double> buffer;
    buffer.makeCopyOf (input);
    line.process (buffer);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i));

    // A new delay starts from a cleared line.
    line.setBypassed (false);
    line.process (buffer);
    line.setDelaySamples (30);
    buffer.makeCopyOf (input);
    line.process (buffer);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (buffer.getSample (0, i), i >= 30 ? input.getSample (0, i - 30) : 0.0) << i;

    line.setDelaySamples (5000);
    EXPECT_EQ (line.getDelaySamples(), 400);
    line.setDelaySamples (-3);
    EXPECT_EQ (line.getDelaySamples(), 0);
}

// MasterGain and DSPMixer on the same dry/wet pair, run in blocks of N: each row gives the
// expected output sample from its index k (from the start, where the level was set), and the
// dry and wet inputs. A gain change glides over L = 20 ms, 960 samples at 48 kHz: across blocks.
TEST (GainAndMix, LinearRampsAndLinearMixLaw)
{
    constexpr int N = 256, length = 5 * N;
    constexpr double L = 960.0;
    ASSERT_EQ (MasterGain::rampLengthFor (fs), (int) L);

    using Run = std::function<void (juce::AudioBuffer<double>& block, const juce::AudioBuffer<double>& wet)>;
    using Make = std::function<Run()>;
    using Expect = std::function<double (int k, double dry, double wet)>;

    auto gain = [] (double previous, double level, float scale) -> Make
    {
        return [=]
        {
            auto g = std::make_shared<MasterGain>();
            g->setScale (scale);
            g->setLevelGainWithoutRamp (previous);
            g->prepare ({ fs, N, 2 });
            g->setLevelGain (level);
            return [g] (juce::AudioBuffer<double>& block, const juce::AudioBuffer<double>&) { g->process (block); };
        };
    };

    auto mix = [] (float knob) -> Make
    {
        return [=]
        {
            auto mixer = std::make_shared<DSPMixer>();
            mixer->setDryProportion (knob);
            mixer->prepareToPlay (fs, N, 2);
            return [mixer] (juce::AudioBuffer<double>& block, const juce::AudioBuffer<double>& wet)
            {
                juce::MidiBuffer midi;
                mixer->setWetSamples (wet);
                mixer->processBlock (block, midi);
            };
        };
    };

    const auto glide = [] (int k, double from, double to) { return k < (int) L ? from + k * (to - from) / L : to; };

    const struct { const char* name; Make make; Expect expected; } rows[] = {
        { "gain 1", gain (1.0, 1.0, 1.0f), [] (int, double d, double) { return d; } },
        { "gain 0.5", gain (0.5, 0.5, 1.0f), [] (int, double d, double) { return 0.5 * d; } },
        { "gain 0 clears", gain (0.0, 0.0, 1.0f), [] (int, double, double) { return 0.0; } },
        { "ramp 1 to 0.25", gain (1.0, 0.25, 1.0f), [=] (int k, double d, double) { return d * glide (k, 1.0, 0.25); } },
        { "ramp 0 to 1", gain (0.0, 1.0, 1.0f), [=] (int k, double d, double) { return d * glide (k, 0.0, 1.0); } },
        { "ramp 1 to 0", gain (1.0, 0.0, 1.0f), [=] (int k, double d, double) { return d * glide (k, 1.0, 0.0); } },
        { "scale 2 on 0.5", gain (0.5, 0.5, 2.0f), [] (int, double d, double) { return d; } },
        { "scaled ramp", gain (1.0, 0.5, 2.0f), [=] (int k, double d, double) { return d * 2.0 * glide (k, 1.0, 0.5); } },
        { "mix 1 all dry", mix (1.0f), [] (int, double d, double) { return d; } },
        { "mix 0 all wet", mix (0.0f), [] (int, double, double w) { return w; } },
        { "mix 0.25", mix (0.25f), [] (int, double d, double w) { return 0.25 * d + 0.75 * w; } },
        { "mix above 1 is dry", mix (1.5f), [] (int, double d, double) { return d; } },
        { "mix below 0 is wet", mix (-0.5f), [] (int, double, double w) { return w; } },
    };

    const auto dryInput = noise (2, length, 1), wetInput = noise (2, length, 2);

    for (const auto& row : rows)
    {
        juce::AudioBuffer<double> out;
        out.makeCopyOf (dryInput);
        const auto run = row.make();

        for (int start = 0; start < length; start += N)
        {
            juce::AudioBuffer<double> block (out.getArrayOfWritePointers(), 2, start, N);
            juce::AudioBuffer<double> wet (const_cast<double* const*> (wetInput.getArrayOfReadPointers()), 2, start, N);
            run (block, wet);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < length; ++k)
                ASSERT_NEAR (out.getSample (ch, k), row.expected (k, dryInput.getSample (ch, k), wetInput.getSample (ch, k)), 1e-14)
                    << row.name << ", ch " << ch << ", sample " << k;
    }
}

// A new level during a glide starts a new one, over the whole length, from where the gain
// stands; a level set without a ramp applies at once. Where the blocks end changes nothing.
TEST (GainAndMix, GlideRestartsFromWhereItStandsWhateverTheBlocks)
{
    constexpr int length = 2000;
    constexpr double L = 960.0;

    // The gain on a signal of ones: 1 -> 0 from sample 0, -> 0.5 at 240 (where the glide
    // stands at 0.75), 2 without a ramp at 1500, 2 again (no glide) at 1600.
    const auto expected = [] (int n)
    {
        if (n < 240)
            return 1.0 - n / L;
        if (n < 1500)
            return n < 240 + (int) L ? 0.75 + (n - 240) * (0.5 - 0.75) / L : 0.5;
        return 2.0;
    };

    for (const auto& sizes : { std::vector<int> { 1 }, std::vector<int> { 7, 300 }, std::vector<int> { 256 }, std::vector<int> { 960 }, std::vector<int> { 2000 } })
    {
        SCOPED_TRACE ("first block " + std::to_string (sizes.front()));
        MasterGain gain;
        gain.setLevelGainWithoutRamp (1.0);
        gain.prepare ({ fs, 2000, 1 });
        juce::AudioBuffer<double> ones (1, length);
        juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0, length);

        const std::pair<int, std::function<void()>> events[] = {
            { 0, [&] { gain.setLevelGain (0.0); } },
            { 240, [&] { gain.setLevelGain (0.5); } },
            { 1500, [&] { gain.setLevelGainWithoutRamp (2.0); } },
            { 1600, [&] { gain.setLevelGain (2.0); } },
            { length, [] {} },
        };

        size_t next = 0, size = 0;

        for (int start = 0; start < length;)
        {
            if (start == events[next].first)
                events[next++].second();

            // A host splits its blocks where the automation changes.
            const int n = juce::jmin (sizes[size++ % sizes.size()], events[next].first - start);
            juce::AudioBuffer<double> block (ones.getArrayOfWritePointers(), 1, start, n);
            gain.process (block);
            start += n;
        }

        for (int n = 0; n < length; ++n)
            ASSERT_NEAR (ones.getSample (0, n), expected (n), 1e-12) << "sample " << n;
    }
}

// The mix glides per sample too (JUCE's 50 ms volume ramps): where the blocks end changes nothing.
TEST (GainAndMix, MixGlideIsTheSameWhateverTheBlocks)
{
    constexpr int length = 6000, maxBlock = 512;

    const auto render = [] (int block)
    {
        DSPMixer mixer;
        mixer.setDryProportion (1.0f);
        mixer.prepareToPlay (fs, maxBlock, 1);
        juce::AudioBuffer<double> out (1, length), wet (1, maxBlock);
        out.clear();
        juce::FloatVectorOperations::fill (wet.getWritePointer (0), 1.0, maxBlock);
        juce::MidiBuffer midi;

        // All dry -> all wet from the start, half way at 1000 (a host block starts there).
        for (int start = 0; start < length;)
        {
            if (start == 0)
                mixer.setDryProportion (0.0f);
            else if (start == 1000)
                mixer.setDryProportion (0.5f);

            const int n = juce::jmin (block, (start < 1000 ? 1000 : length) - start);
            juce::AudioBuffer<double> piece (out.getArrayOfWritePointers(), 1, start, n);
            juce::AudioBuffer<double> wetPiece (wet.getArrayOfWritePointers(), 1, 0, n);
            mixer.setWetSamples (wetPiece);
            mixer.processBlock (piece, midi);
            start += n;
        }

        return std::vector<double> (out.getReadPointer (0), out.getReadPointer (0) + length);
    };

    const auto reference = render (32);
    EXPECT_GT (reference[999], 0.3); // it moved
    EXPECT_NEAR (reference.back(), 0.5, 1e-12);

    for (const int block : { 1, 64, 441, 512 })
        EXPECT_EQ (render (block), reference) << "blocks of " << block;
}

TEST (GainAndMix, MixChangeGlidesOverFiftyMilliseconds)
{
    constexpr int N = 480; // 10 ms
    DSPMixer mixer;
    mixer.setDryProportion (1.0f);
    mixer.prepareToPlay (fs, N, 1);
    mixer.setDryProportion (0.0f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<double> dry (1, N), wet (1, N);
    dry.clear();

    for (int block = 0; block < 6; ++block)
    {
        juce::FloatVectorOperations::fill (wet.getWritePointer (0), 1.0, N);
        dry.clear();
        mixer.setWetSamples (wet);
        mixer.processBlock (dry, midi);

        const double last = dry.getSample (0, N - 1);

        if (block < 4)
            EXPECT_LT (last, 1.0 - 1e-6) << block;
        else
            EXPECT_NEAR (last, 1.0, 1e-12) << block;
    }
}

TEST (SumBuffers, SumsIntoTheGivenBufferOverTheFirstInputsSize)
{
    const auto a = noise (2, 64, 1), b = noise (2, 64, 2), c = noise (2, 64, 3), d = noise (2, 40, 4);
    juce::AudioBuffer<double> three (2, 64), four (2, 80);
    four.clear();

    {
        AllocationCounter allocations;
        sumBuffers (a, b, c, three);
        sumBuffers (a, b, c, d, four);
        EXPECT_EQ (allocations.count(), 0u);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 80; ++i)
        {
            if (i < 64)
            {
                const double abc = a.getSample (ch, i) + b.getSample (ch, i) + c.getSample (ch, i);
                ASSERT_DOUBLE_EQ (three.getSample (ch, i), abc);
                // d is shorter: it adds only where it has samples.
                ASSERT_DOUBLE_EQ (four.getSample (ch, i), abc + (i < 40 ? d.getSample (ch, i) : 0.0));
            }
            else
            {
                ASSERT_EQ (four.getSample (ch, i), 0.0) << "past a's length";
            }
        }

    // In place into the first input.
    juce::AudioBuffer<double> inPlace;
    inPlace.makeCopyOf (a);
    sumBuffers (inPlace, b, c, inPlace);
    for (int i = 0; i < 64; ++i)
        ASSERT_DOUBLE_EQ (inPlace.getSample (1, i), three.getSample (1, i));
}

TEST (GainMixDelay, PerBlockProcessingDoesNotAllocate)
{
    constexpr int N = 512;
    MasterGain gain;
    gain.prepare ({ fs, N, 2 });
    DSPMixer mixer;
    mixer.prepareToPlay (fs, N, 2);
    MDelayLine line;
    line.prepare ({ fs, N, 2 }, 64);
    line.setDelaySamples (20);

    auto buffer = noise (2, N, 3);
    const auto wet = noise (2, N, 4);
    juce::MidiBuffer midi;

    AllocationCounter allocations;

    for (int block = 0; block < 3; ++block)
    {
        gain.setLevelGain (0.5 + 0.1 * block);
        gain.process (buffer);
        mixer.setDryProportion (0.3f * (float) block);
        mixer.setWetSamples (wet);
        mixer.processBlock (buffer, midi);
        line.setDelaySamples (20 + block);
        line.process (buffer);
    }

    EXPECT_EQ (allocations.count(), 0u);
}

namespace
{
/** A 200 Hz tone through the processor at 44.1 kHz in host blocks of `block`; M. Out moves from
    0 to +12 dB at sample `changeAt`, where the host starts a new block (as hosts split blocks at
    automation points). Channel 0 of the output. */
std::vector<float> renderMasterOutChange (int block, int changeAt, int length, float mix)
{
    const auto& id = VelaProcessor::paramMasterOutSlider;
    vela::test::ProcessorRig rig (44100.0, block, { { &VelaProcessor::paramMixKnob, mix } });
    auto audio = vela::test::stereoSine (length, 200.0, 44100.0, 0.1f);
    rig.process (audio, 0, changeAt);
    vela::test::setParameter (rig.processor, id, 12.0f);
    rig.process (audio, changeAt, length - changeAt);
    return { audio.getReadPointer (0), audio.getReadPointer (0) + length };
}

/** Largest |x[n+1] - 2 x[n] + x[n-1]| for n in [start, end): a click is a kink, and a kink is a
    spike in the second difference. */
double secondDifferencePeak (const std::vector<float>& x, int start, int end)
{
    double peak = 0.0;

    for (int n = juce::jmax (1, start); n < juce::jmin (end, (int) x.size() - 1); ++n)
        peak = juce::jmax (peak, std::abs ((double) x[(size_t) n + 1] - 2.0 * x[(size_t) n] + x[(size_t) n - 1]));

    return peak;
}
} // namespace

// M. Out 0 -> +12 dB on a 200 Hz tone through the default settings. Measure: the second
// difference's peak from 100 samples before the change to 40 ms after it, over its peak in the
// steady +12 dB tone that follows (50 ms from 60 ms on). A linear glide over L samples adds at
// most its slope, 3 / L, times the signal at its ends, against 4 w^2 for the steady tone
// (w = 2 pi 200 / 44100): about 2 for 20 ms. A ramp over one block of 32 samples gave 25.
TEST (LevelRamps, MasterOutChangeDoesNotClickAtAnyBlockSize)
{
    constexpr int changeAt = 4410, length = 4410 * 4;

    for (const int block : { 32, 512 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (block));
        const auto out = renderMasterOutChange (block, changeAt, length, 0.0f);
        const double steady = secondDifferencePeak (out, changeAt + 2646, changeAt + 2646 + 2205);
        const double around = secondDifferencePeak (out, changeAt - 100, changeAt + 1764);

        ASSERT_GT (steady, 0.0);
        EXPECT_LT (around / steady, 2.5);
    }
}

// The glide runs per sample over a fixed time, so where the host splits the blocks changes
// nothing: the same output, sample for sample, at every block size. The mix is all dry, so only
// the dry path, the master gain and the output limiter act (the wet path's per-block control
// steps are left out of this test).
TEST (LevelRamps, MasterOutIsTheSameForEveryBlockSize)
{
    constexpr int changeAt = 4410, length = 4410 * 3;
    const auto reference = renderMasterOutChange (32, changeAt, length, 1.0f);

    for (const int block : { 64, 441, 512 })
    {
        const auto out = renderMasterOutChange (block, changeAt, length, 1.0f);
        int differing = 0;

        for (size_t n = 0; n < out.size(); ++n)
            differing += out[n] != reference[n] ? 1 : 0;

        EXPECT_EQ (differing, 0) << "blocks of " << block;
    }

    // The gain did move: the dry tone of 0.1 comes out 12 dB up.
    float peak = 0.0f;

    for (size_t n = reference.size() - 2205; n < reference.size(); ++n)
        peak = juce::jmax (peak, std::abs (reference[n]));

    EXPECT_NEAR (peak, 0.1 * std::pow (10.0, 12.0 / 20.0), 0.005);
}
