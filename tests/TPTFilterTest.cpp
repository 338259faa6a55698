/*
 * Checks that vela::TPTFilter matches juce::dsp::StateVariableTPTFilter bit for bit across filter
 * types, sample rates, cut-offs and resonances. For each row, one reference and two filters under
 * test get the same three-channel spec and settings. All three are fed the same seeded noise in
 * four uneven blocks: one filter through process, the other through processSample one sample at a
 * time. Settings change before the third block and the state is reset before the fourth, so both
 * paths must follow the reference through those events.
 */
#include "modules/TPTFilter.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Type = juce::dsp::StateVariableTPTFilterType;

// Fills each channel with its own uniform noise in [-1, 1); the fixed seed makes every run
// repeatable.
juce::AudioBuffer<double> noise (int channels, int length, unsigned seed)
{
    std::minstd_rand random (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    juce::AudioBuffer<double> buffer (channels, length);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, dist (random));

    return buffer;
}
} // namespace

// The stand-in must give JUCE's samples to the bit, whichever way it is driven: by blocks
// (a stereo pair in vector lanes, a third channel alone) or by processSample, with settings
// changed between blocks, on channels that carry different signals, and after a reset to a value.
TEST (TPTFilter, GivesJuceStateVariableFiltersSamplesToTheBit)
{
    struct Row
    {
        Type type;
        double rate, cutoff, laterCutoff, resonance;
    };

    // Each row covers a different case: 23000 Hz at 48 kHz sits just under the 24000 Hz Nyquist
    // frequency, and resonances run from 0.3 to 12.
    const Row rows[] = {
        { Type::lowpass, 48000.0, 1000.0, 15000.0, 0.70710678118654752 },
        { Type::highpass, 44100.0, 40.0, 2500.0, 3.0 },
        { Type::bandpass, 96000.0, 361.0, 20.0, 0.3 },
        { Type::highpass, 48000.0, 23000.0, 71.0, 12.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String ((int) row.type) + " at " + juce::String (row.cutoff) + " Hz");
        // The 512-sample maximum block size bounds the longest entry in lengths, and the 3
        // channels match what noise produces.
        const juce::dsp::ProcessSpec spec { row.rate, 512, 3 };

        juce::dsp::StateVariableTPTFilter<double> reference;
        vela::TPTFilter<double> byBlock, bySample;

        // A generic lambda, so the JUCE and vela types are configured by identical calls in the
        // same order.
        const auto configure = [&] (auto& f, double cutoff)
        {
            f.setType (row.type);
            f.setCutoffFrequency (cutoff);
            f.setResonance (row.resonance);
        };

        for (auto* f : { &byBlock, &bySample })
        {
            f->prepare (spec);
            configure (*f, row.cutoff);
        }

        reference.prepare (spec);
        configure (reference, row.cutoff);

        // Uneven blocks; the cut-off jumps after the second, the state is set after the third.
        const int lengths[] = { 1, 300, 512, 77 };
        unsigned seed = 7;

        for (int b = 0; b < 4; ++b)
        {
            if (b == 2)
            {
                configure (reference, row.laterCutoff);
                configure (byBlock, row.laterCutoff);
                configure (bySample, row.laterCutoff);
            }

            if (b == 3)
            {
                reference.reset (0.25);
                byBlock.reset (0.25);
                bySample.reset (0.25);
            }

            // seed++ gives each block new noise, while all three copies start from the same input.
            const auto input = noise (3, lengths[b], seed++);
            auto expected = input, actual = input, perSample = input;

            juce::dsp::AudioBlock<double> expectedBlock (expected), actualBlock (actual);
            reference.process (juce::dsp::ProcessContextReplacing<double> (expectedBlock));
            byBlock.process (juce::dsp::ProcessContextReplacing<double> (actualBlock));

            // This loop finishes channel 0 before it starts channel 1, so it agrees only if each
            // channel keeps its own state.
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < lengths[b]; ++i)
                    perSample.setSample (ch, i, bySample.processSample (ch, input.getSample (ch, i)));

            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < lengths[b]; ++i)
                {
                    // ASSERT_EQ on doubles asks for equal values, not a tolerance; ASSERT stops at
                    // the first mismatch rather than reporting thousands of them.
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "block " << b << " channel " << ch << " sample " << i;
                    ASSERT_EQ (perSample.getSample (ch, i), expected.getSample (ch, i)) << "block " << b << " channel " << ch << " sample " << i;
                }
        }

        // Checked after the later cut-off, so the values read back are the most recent settings.
        EXPECT_EQ (byBlock.getCutoffFrequency(), reference.getCutoffFrequency());
        EXPECT_EQ (byBlock.getResonance(), reference.getResonance());
        EXPECT_EQ (byBlock.getType(), reference.getType());
    }
}
