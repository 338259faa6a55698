#include "AllocationCounter.h"
#include "dsp/DSPMixer.h"
#include "dsp/MDelayLine.h"
#include "dsp/MasterGain.h"
#include "dsp/SumBuffers.h"

#include <gtest/gtest.h>

#include <functional>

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
            line.setDelay (delay);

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
    line.setDelay (100);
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
    line.setDelay (30);
    buffer.makeCopyOf (input);
    line.process (buffer);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (buffer.getSample (0, i), i >= 30 ? input.getSample (0, i - 30) : 0.0) << i;

    line.setDelay (5000);
    EXPECT_EQ (line.getDelay(), 400);
    line.setDelay (-3);
    EXPECT_EQ (line.getDelay(), 0);
}

// MasterGain and DSPMixer on the same dry/wet pair: each row gives the expected output
// sample from its index k, the block length N and the dry and wet inputs.
TEST (GainAndMix, LinearRampsAndLinearMixLaw)
{
    constexpr int N = 256;
    using Run = std::function<void (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>& wet)>;
    using Expect = std::function<double (int k, double dry, double wet)>;

    auto gain = [] (double previous, double level, float scale, int blocks) -> Run
    {
        return [=] (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>&)
        {
            MasterGain g;
            g.setScale (scale);
            g.setLevelWithoutRamp (previous);
            g.prepare ({ fs, N, 2 });
            g.setLevel (level);
            juce::AudioBuffer<double> copy;

            for (int b = 0; b < blocks; ++b)
            {
                copy.makeCopyOf (dry);
                g.process (copy);
            }

            dry.makeCopyOf (copy);
        };
    };

    auto mix = [] (float knob) -> Run
    {
        return [=] (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>& wet)
        {
            DSPMixer mixer;
            mixer.setMix (knob);
            mixer.prepareToPlay (fs, N, 2);
            mixer.setWetSamples (wet);
            juce::MidiBuffer midi;
            mixer.processBlock (dry, midi);
        };
    };

    const struct { const char* name; Run run; Expect expected; } rows[] = {
        { "gain 1", gain (1.0, 1.0, 1.0f, 1), [] (int, double d, double) { return d; } },
        { "gain 0.5", gain (0.5, 0.5, 1.0f, 1), [] (int, double d, double) { return 0.5 * d; } },
        { "gain 0 clears", gain (0.0, 0.0, 1.0f, 1), [] (int, double, double) { return 0.0; } },
        { "ramp 1 to 0.25", gain (1.0, 0.25, 1.0f, 1), [] (int k, double d, double) { return d * (1.0 + k * (0.25 - 1.0) / N); } },
        { "ramp 0 to 1", gain (0.0, 1.0, 1.0f, 1), [] (int k, double d, double) { return d * ((double) k / N); } },
        { "ramp done after a block", gain (1.0, 0.25, 1.0f, 2), [] (int, double d, double) { return 0.25 * d; } },
        { "scale 2 on 0.5", gain (0.5, 0.5, 2.0f, 1), [] (int, double d, double) { return d; } },
        { "scaled ramp", gain (1.0, 0.5, 2.0f, 1), [] (int k, double d, double) { return d * (2.0 + k * (1.0 - 2.0) / N); } },
        { "mix 1 all dry", mix (1.0f), [] (int, double d, double) { return d; } },
        { "mix 0 all wet", mix (0.0f), [] (int, double, double w) { return w; } },
        { "mix 0.25", mix (0.25f), [] (int, double d, double w) { return 0.25 * d + 0.75 * w; } },
        { "mix above 1 is dry", mix (1.5f), [] (int, double d, double) { return d; } },
        { "mix below 0 is wet", mix (-0.5f), [] (int, double, double w) { return w; } },
    };

    const auto dryInput = noise (2, N, 1), wetInput = noise (2, N, 2);

    for (const auto& row : rows)
    {
        juce::AudioBuffer<double> out;
        out.makeCopyOf (dryInput);
        row.run (out, wetInput);

        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < N; ++k)
                ASSERT_NEAR (out.getSample (ch, k), row.expected (k, dryInput.getSample (ch, k), wetInput.getSample (ch, k)), 1e-14)
                    << row.name << ", ch " << ch << ", sample " << k;
    }
}

TEST (GainAndMix, MixChangeGlidesOverFiftyMilliseconds)
{
    constexpr int N = 480; // 10 ms
    DSPMixer mixer;
    mixer.setMix (1.0f);
    mixer.prepareToPlay (fs, N, 1);
    mixer.setMix (0.0f);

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
    line.setDelay (20);

    auto buffer = noise (2, N, 3);
    const auto wet = noise (2, N, 4);
    juce::MidiBuffer midi;

    AllocationCounter allocations;

    for (int block = 0; block < 3; ++block)
    {
        gain.setLevel (0.5 + 0.1 * block);
        gain.process (buffer);
        mixer.setMix (0.3f * (float) block);
        mixer.setWetSamples (wet);
        mixer.processBlock (buffer, midi);
        line.setDelay (20 + block);
        line.process (buffer);
    }

    EXPECT_EQ (allocations.count(), 0u);
}
