// Stages of the signal path, tested as objects of their own, without a processor.

#include "engine/EnvelopeFollowers.h"
#include "engine/OutputLimiterStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 480;

juce::AudioBuffer<double> constant (double value)
{
    juce::AudioBuffer<double> buffer (2, block);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, block);

    return buffer;
}
} // namespace

// A steady level settles at (1 - 1/ratio)·(level - threshold) dB above the -50 dB threshold
// (ratio 5000): the log-domain sum over the block must give what the per-sample formula gives.
TEST (EnvelopeDetection, SteadyLevelGivesItsDecibelsAboveTheThreshold)
{
    struct Row
    {
        double amplitude;
        float trimDb;
    };

    const Row rows[] = { { 0.1, 0.0f }, { 0.01, 0.0f }, { 0.1, 6.0f }, { 1.0, -12.0f }, { 0.001, 0.0f } };

    for (const auto& row : rows)
    {
        EnvelopeFollowers followers;
        followers.allocate (2, block);
        followers.prepare ({ fs, (juce::uint32) block, 2 });
        followers.setTimes (1999.75f, 5.0f, 2999.75f, 5.0f); // 0.25 ms attacks

        const auto input = constant (row.amplitude);
        const float trims[] = { row.trimDb, row.trimDb };

        for (int i = 0; i < 100; ++i) // one second
            followers.process (input, 2, block, trims, false);

        followers.finishPeriod();

        const double levelDb = 20.0 * std::log10 (row.amplitude) + row.trimDb;
        const double expected = levelDb > -50.0 ? (1.0 - 1.0 / 5000.0) * (levelDb + 50.0) : 0.0;

        EXPECT_NEAR (followers.getEnvelope (0), expected, 1.0e-3) << row.amplitude << " " << row.trimDb;
        EXPECT_NEAR (followers.getEnvelope (1), expected, 1.0e-3) << row.amplitude << " " << row.trimDb;
    }
}

TEST (EnvelopeDetection, SilenceGivesNoEnvelope)
{
    EnvelopeFollowers followers;
    followers.allocate (2, block);
    followers.prepare ({ fs, (juce::uint32) block, 2 });
    followers.setTimes (1999.75f, 5.0f, 2999.75f, 5.0f);

    const float trims[] = { 0.0f, 0.0f };
    followers.process (constant (0.0), 2, block, trims, true);

    EXPECT_EQ (followers.getEnvelope (0), 0.0f);
    EXPECT_EQ (followers.getEnvelope (1), 0.0f);
}

// The meter shows the limiter's reduction at once and falls back to a lower one linearly
// over half a second (24000 samples at 48 kHz): after the first silent block starts the
// fall, each further 480-sample block takes 1/50 of it.
TEST (OutputLimiterStage, MeterJumpsUpAndFallsBackOverHalfASecond)
{
    OutputLimiterStage limiter;
    limiter.prepare ({ fs, (juce::uint32) block, 2 });
    ASSERT_EQ (limiter.getMeterRampLength(), 24000);

    juce::AudioBuffer<double> hot (2, block);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            hot.setSample (ch, i, 4.0 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / fs));

    const float reduction = limiter.process (hot);
    ASSERT_GT (reduction, 6.0f); // +12 dBFS peaks into a 0 dB limiter

    std::vector<float> readings;

    for (int m = 1; m <= 51; ++m)
    {
        auto silence = constant (0.0);
        readings.push_back (limiter.process (silence));
    }

    EXPECT_EQ (readings[0], reduction);                          // the fall starts with the next block
    EXPECT_NEAR (readings[25], reduction * 0.5f, 1.0e-4f);      // halfway after a quarter second
    EXPECT_EQ (readings[50], 0.0f);                              // all the way after half a second

    limiter.reset();
    auto silence = constant (0.0);
    EXPECT_EQ (limiter.process (silence), 0.0f);
}
