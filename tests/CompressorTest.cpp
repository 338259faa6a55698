#include "AllocationCounter.h"
#include "modules/MCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <vector>

namespace
{
using Level = MBallisticsFilter<double>::LevelType;

constexpr double fs = 48000.0;

void setUp (MCompressor<double>& c, int channels, Level type, double thresholddB, double ratio, double attackMs, double releaseMs)
{
    c.prepare ({ fs, 512, (juce::uint32) channels });
    c.setLevelType (type);
    c.setThresholdDecibels (thresholddB);
    c.setRatio (ratio);
    c.setAttackMs (attackMs);
    c.setReleaseMs (releaseMs);
}

// Bursts of a sine at changing amplitudes, with silent gaps: rises, falls and silence.
std::vector<double> testSignal (int length, double frequency, double phase)
{
    std::vector<double> x ((size_t) length);
    const double amplitudes[] = { 0.05, 0.9, 2.0, 0.3, 0.0, 1.2 };

    for (int i = 0; i < length; ++i)
    {
        const double a = amplitudes[(i / 300) % 6];
        x[(size_t) i] = a * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / fs + phase);
    }

    return x;
}

// Runs buffer through the compressor in blocks of the given (cycled) sizes.
void processInBlocks (MCompressor<double>& c, juce::AudioBuffer<double>& buffer, std::initializer_list<int> sizes)
{
    int start = 0;
    auto it = sizes.begin();

    while (start < buffer.getNumSamples())
    {
        const int n = juce::jmin (*it, buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<double> block (buffer);
        auto sub = block.getSubBlock ((size_t) start, (size_t) n);
        c.process (juce::dsp::ProcessContextReplacing<double> (sub));
        start += n;

        if (++it == sizes.end())
            it = sizes.begin();
    }
}
} // namespace

TEST (MCompressorGain, RatioOneNeverReduces)
{
    for (double thresholddB : { -200.0, -60.0, -6.0, 0.0 })
    {
        MCompressor<double> c;
        setUp (c, 2, Level::peak, thresholddB, 1.0, 0.0, 0.0);
        juce::AudioBuffer<double> buffer (2, 1800), original;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto x = testSignal (1800, 997.0 + 300 * ch, 0.3 * ch);
            std::copy (x.begin(), x.end(), buffer.getWritePointer (ch));
        }

        original.makeCopyOf (buffer);
        processInBlocks (c, buffer, { 512 });

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1800; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i)) << thresholddB << " dB, sample " << i;
    }
}

TEST (MCompressorGain, ThresholdAtFloorReducesEveryNonSilentSample)
{
    for (double thresholddB : { -200.0, -400.0 })
        for (auto type : { Level::peak, Level::rms })
        {
            MCompressor<double> c;
            setUp (c, 1, type, thresholddB, 4.0, 1.0, 100.0);
            const auto x = testSignal (1800, 440.0, 0.0); // includes exact zeros and a silent gap
            juce::AudioBuffer<double> buffer (1, 1800);
            std::copy (x.begin(), x.end(), buffer.getWritePointer (0));
            processInBlocks (c, buffer, { 256 });

            for (int i = 0; i < 1800; ++i)
            {
                const double y = buffer.getSample (0, i);
                ASSERT_TRUE (std::isfinite (y)) << i;

                if (x[(size_t) i] != 0.0)
                    ASSERT_LT (std::abs (y), std::abs (x[(size_t) i])) << i;
                else
                    ASSERT_EQ (y, 0.0) << i;
            }
        }
}

// A time of t ms is a one-pole detector with its corner at 1/t kHz: its step response covers
// 1 - 1/e (63 %) of the way at t / 2π ms, rising with the attack and falling with the release.
// The level is read back from the gain (threshold -80 dB, ratio 2: gain = (level / threshold)^-1/2);
// an RMS detector smooths x², so its level covers 63 % of the way in x² there.
TEST (MCompressorBallistics, StepResponseCoversTwoThirdsAtItsTimeConstant)
{
    const struct
    {
        double rate;
        Level type;
        double attackMs, releaseMs;
    } cases[] = {
        {48000.0, Level::peak, 1.0, 50.0},
        {48000.0, Level::peak, 20.0, 5.0},
        {96000.0, Level::peak, 3.0, 40.0},
        {44100.0, Level::rms, 10.0, 100.0},
        {48000.0, Level::rms, 2.0, 20.0},
    };

    constexpr double threshold = 1.0e-4;
    constexpr double low = 1.0e-3; // the release falls to this, still above the threshold

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << (c.type == Level::rms ? "RMS" : "peak") << ", attack " << c.attackMs << " ms, release " << c.releaseMs << " ms");
        MCompressor<double> comp;
        comp.prepare ({c.rate, 512, 1});
        comp.setLevelType (c.type);
        comp.setThresholdDecibels (-80.0);
        comp.setRatio (2.0);
        comp.setAttackMs (c.attackMs);
        comp.setReleaseMs (c.releaseMs);

        // Samples until the detected level passes the 63 % point from `from` to `to`.
        auto samplesToTwoThirds = [&] (double from, double to, int limit)
        {
            const double e = 1.0 - std::exp (-1.0);
            const double target = c.type == Level::rms ? std::sqrt (from * from + (to * to - from * from) * e) : from + (to - from) * e;

            for (int n = 1; n <= limit; ++n)
            {
                const double gain = comp.processSample (0, to) / to;
                const double level = threshold / (gain * gain);

                if (to > from ? level >= target : level <= target)
                    return n;
            }

            return -1;
        };

        const double attackSamples = c.attackMs / 1000.0 / juce::MathConstants<double>::twoPi * c.rate;
        EXPECT_NEAR (samplesToTwoThirds (0.0, 1.0, 100000), attackSamples, 1.0) << "attack";

        for (int n = 0; n < (int) (c.rate * c.attackMs / 100.0); ++n) // 60 time constants: settled at 1
            comp.processSample (0, 1.0);

        const double releaseSamples = c.releaseMs / 1000.0 / juce::MathConstants<double>::twoPi * c.rate;
        EXPECT_NEAR (samplesToTwoThirds (1.0, low, 100000), releaseSamples, 1.0) << "release";
    }
}

TEST (MCompressorBallistics, TimesBelowOneMicrosecondAreInstant)
{
    // The full reduction lands on the first sample of a step, and lifts on the first after it.
    for (double t : {-100.0, -0.001, 0.0, 0.0005, 0.000999, std::nan ("")})
    {
        MCompressor<double> comp;
        setUp (comp, 1, Level::peak, -20.0, 4.0, t, t);
        const double reduced = std::pow (10.0, -20.0 / 20.0 * (1.0 - 1.0 / 4.0)); // 1.0 is 20 dB over: 15 dB off
        EXPECT_NEAR (comp.processSample (0, 1.0), reduced, 1e-12) << t << " ms";
        EXPECT_EQ (comp.processSample (0, 0.05), 0.05) << t << " ms";
    }
}

// Steady levels with instant times: unity below the threshold, 1/ratio dB out per dB in above it.
TEST (MCompressorGain, StaticCurveHasSlopeOneOverTheRatioAboveTheThreshold)
{
    for (auto type : {Level::peak, Level::rms})
        for (double ratio : {1.0, 2.0, 4.0, 10.0, 5000.0})
            for (double thresholddB : {-30.0, 0.0})
            {
                MCompressor<double> comp;
                setUp (comp, 1, type, thresholddB, ratio, 0.0, 0.0);

                for (double overdB : {-20.0, -0.5, 0.5, 6.0, 20.0, 40.0})
                {
                    const double in = std::pow (10.0, (thresholddB + overdB) / 20.0);
                    double out = 0.0;

                    for (int n = 0; n < 4; ++n) // a constant (DC) level, settled
                        out = comp.processSample (0, in);

                    const double expecteddB = thresholddB + (overdB < 0.0 ? overdB : overdB / ratio);
                    EXPECT_NEAR (juce::Decibels::gainToDecibels (out, -400.0), expecteddB, 1e-9)
                        << (type == Level::rms ? "RMS" : "peak") << ", ratio " << ratio << ", threshold " << thresholddB << " dB, " << overdB << " dB over";
                }
            }
}

// Splitting a signal into blocks, or putting another signal on the other channel, changes nothing.
TEST (MCompressorDetector, EnvelopesCarryAcrossBlocksAndChannelsStayApart)
{
    for (auto type : {Level::peak, Level::rms})
    {
        constexpr int length = 3600;
        const auto x = testSignal (length, 1000.0, 0.0);

        auto run = [&] (std::initializer_list<int> blocks, bool otherChannelLoud)
        {
            MCompressor<double> comp;
            setUp (comp, 2, type, -12.0, 4.0, 5.0, 50.0);
            juce::AudioBuffer<double> buffer (2, length);
            std::copy (x.begin(), x.end(), buffer.getWritePointer (0));

            for (int i = 0; i < length; ++i)
                buffer.setSample (1, i, otherChannelLoud ? 3.0 * std::sin (0.01 * i) : 0.0);

            processInBlocks (comp, buffer, blocks);
            return std::vector<double> (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        };

        const auto whole = run ({length}, false);
        EXPECT_EQ (run ({1, 7, 512, 129}, false), whole);
        EXPECT_EQ (run ({length}, true), whole);
        EXPECT_NE (whole, x); // it did compress
    }
}

// A stereo pair's detectors run side by side in one vector: the levels, the envelopes and the
// releasing flag must be those of two single-channel runs (channel 0, then 1), to the bit,
// through a sign-carrying zero, a NaN and each level type.
TEST (MBallisticsFilter, PairGivesTheLevelsOfTwoSingleChannelRuns)
{
    for (auto type : { Level::peak, Level::rms })
        for (const auto& [attackMs, releaseMs] : { std::pair { 5.0, 50.0 }, std::pair { 20.0, 20.0 }, std::pair { 0.0, 3.0 } })
        {
            SCOPED_TRACE ((type == Level::rms ? "rms, attack " : "peak, attack ") + juce::String (attackMs));
            constexpr int length = 700;
            auto left = testSignal (length, 1000.0, 0.0), right = testSignal (length, 230.0, 1.0);
            left[10] = -0.0;
            right[400] = std::numeric_limits<double>::quiet_NaN();

            MBallisticsFilter<double> paired, single;

            for (auto* b : { &paired, &single })
            {
                b->prepare ({ fs, 512, 2 });
                b->setLevelType (type);
                b->setAttackMs (attackMs);
                b->setReleaseMs (releaseMs);
            }

            std::vector<double> pairedLeft ((size_t) length), pairedRight ((size_t) length);
            std::vector<double> singleLeft ((size_t) length), singleRight ((size_t) length);

            // Two runs, so the envelopes carry from one to the next.
            for (const auto [start, n] : { std::pair { 0, 300 }, std::pair { 300, 400 } })
            {
                paired.processLevelsPair (left.data() + start, right.data() + start, pairedLeft.data() + start, pairedRight.data() + start, n);
                single.processLevels (0, left.data() + start, singleLeft.data() + start, n);
                single.processLevels (1, right.data() + start, singleRight.data() + start, n);
                EXPECT_EQ (paired.isReleasing(), single.isReleasing()) << "after sample " << start + n;
            }

            const auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; };

            for (int i = 0; i < length; ++i)
            {
                ASSERT_TRUE (sameBits (pairedLeft[(size_t) i], singleLeft[(size_t) i])) << "left, sample " << i;
                ASSERT_TRUE (sameBits (pairedRight[(size_t) i], singleRight[(size_t) i])) << "right, sample " << i;
            }

            EXPECT_TRUE (std::isnan (pairedRight.back())); // the NaN did reach the envelope
        }
}

TEST (MCompressorDetector, ReleasingFlagFollowsTheLastSample)
{
    // Equal attack and release times included: the flag must still tell the two apart.
    for (double attackMs : { 1.0, 20.0, 0.0 })
    {
        MCompressor<double> c;
        setUp (c, 1, Level::peak, -20.0, 4.0, attackMs, 20.0);
        juce::AudioBuffer<double> buffer (1, 64);

        auto runRamp = [&] (double from, double to)
        {
            for (int i = 0; i < 64; ++i)
                buffer.setSample (0, i, from + (to - from) * i / 63.0);

            juce::dsp::AudioBlock<double> block (buffer);
            c.process (juce::dsp::ProcessContextReplacing<double> (block));
        };

        EXPECT_FALSE (c.isReleasing());
        runRamp (0.0, 1.0);
        EXPECT_FALSE (c.isReleasing()) << "rising, attack " << attackMs;
        runRamp (1.0, 0.1);
        EXPECT_TRUE (c.isReleasing()) << "falling, attack " << attackMs;
        runRamp (0.1, 2.0);
        EXPECT_FALSE (c.isReleasing()) << "rising again, attack " << attackMs;
        runRamp (0.0, 0.0);
        EXPECT_TRUE (c.isReleasing()) << "silence, attack " << attackMs;

        c.prepare ({ fs, 64, 1 });
        EXPECT_FALSE (c.isReleasing());
    }
}

TEST (MCompressorLifecycle, PrepareClearsEnvelopesAndSettingsLeaveThemAlone)
{
    MCompressor<double> c;
    setUp (c, 2, Level::peak, -20.0, 4.0, 1.0, 500.0);
    juce::AudioBuffer<double> buffer (2, 256);

    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, 0.8), buffer.setSample (1, i, -0.4);

    juce::dsp::AudioBlock<double> block (buffer);
    c.process (juce::dsp::ProcessContextReplacing<double> (block));
    const double env0 = c.getBallistics().getEnvelope (0);
    EXPECT_GT (env0, 0.7);
    EXPECT_GT (c.getBallistics().getEnvelope (1), 0.35);
    EXPECT_LT (c.getBallistics().getEnvelope (1), 0.4 + 1e-12);

    c.setThresholdDecibels (-10.0);
    c.setRatio (8.0);
    c.setAttackMs (3.0);
    c.setReleaseMs (30.0);
    EXPECT_EQ (c.getBallistics().getEnvelope (0), env0);

    c.prepare ({ fs, 256, 2 });
    EXPECT_EQ (c.getBallistics().getEnvelope (0), 0.0);
    EXPECT_EQ (c.getBallistics().getEnvelope (1), 0.0);
}

TEST (MCompressorLifecycle, BypassCopiesAndExtraChannelsPass)
{
    MCompressor<double> c;
    setUp (c, 1, Level::peak, -40.0, 10.0, 0.0, 10.0);
    juce::AudioBuffer<double> in (2, 32);

    for (int i = 0; i < 32; ++i)
        in.setSample (0, i, 0.5), in.setSample (1, i, -0.7);

    juce::dsp::AudioBlock<double> block (in);
    juce::dsp::ProcessContextReplacing<double> bypassed (block);
    bypassed.isBypassed = true;
    c.process (bypassed);
    EXPECT_EQ (in.getSample (0, 31), 0.5);
    EXPECT_EQ (in.getSample (1, 31), -0.7);
    EXPECT_EQ (c.getBallistics().getEnvelope (0), 0.0);

    // Prepared for one channel: the second passes untouched, the first is reduced.
    c.process (juce::dsp::ProcessContextReplacing<double> (block));
    EXPECT_LT (in.getSample (0, 31), 0.5);
    EXPECT_EQ (in.getSample (1, 31), -0.7);
}

TEST (MCompressorLifecycle, RecoversFromNonFiniteInputAndDoesNotAllocate)
{
    MCompressor<double> c;
    setUp (c, 2, Level::rms, -20.0, 4.0, 1.0, 50.0);
    juce::AudioBuffer<double> buffer (2, 512);
    juce::dsp::AudioBlock<double> block (buffer);

    buffer.clear();
    buffer.setSample (0, 10, std::numeric_limits<double>::quiet_NaN());
    buffer.setSample (1, 10, std::numeric_limits<double>::infinity());
    c.process (juce::dsp::ProcessContextReplacing<double> (block));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.5 * std::sin (0.05 * i));

    {
        AllocationCounter allocations;
        c.process (juce::dsp::ProcessContextReplacing<double> (block));
        EXPECT_EQ (allocations.count(), 0u);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << ", " << i;
}

// A waveform's crest factor is its peak over its RMS level: 1 for a square wave, √2 for a sine,
// √N for one pulse in N samples. The automatic times scale with 1 / crest²: attack 0.16 s, release
// 1.84 s at crest factor 1. Both averages settle over 200 ms.
TEST (CrestFactor, KnownWaveformsGiveTheirCrestFactorAndTimes)
{
    const struct
    {
        const char* what;
        std::function<double (int)> wave;
        double crestSquared, tolerance;
    } cases[] = {
        {"square", [] (int i)
         { return (i / 24) % 2 == 0 ? 0.5 : -0.5; },
         1.0, 1e-9},
        {"sine", [] (int i)
         { return 0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / fs); },
         2.0, 0.02},
        {"one pulse in 16", [] (int i)
         { return i % 16 == 0 ? 0.9 : 0.0; },
         16.0, 0.02},
    };

    for (const auto& c : cases)
    {
        CrestFactor<double> crest;
        crest.prepare ({fs, 512, 1});
        std::vector<double> x ((size_t) (3.0 * fs)); // fifteen averaging times: the start is forgotten

        for (size_t i = 0; i < x.size(); ++i)
            x[i] = c.wave ((int) i);

        crest.processBlock (x.data(), (int) x.size() - 480);
        const auto last = crest.processBlock (x.data() + x.size() - 480, 480); // the last 10 ms

        ASSERT_EQ (last.count, 480) << c.what;
        EXPECT_NEAR (crest.getPeak() / crest.getMeanSquare(), c.crestSquared, c.crestSquared * c.tolerance) << c.what;
        EXPECT_NEAR (last.attackSeconds, 0.16 / c.crestSquared, 0.16 / c.crestSquared * c.tolerance) << c.what;
        EXPECT_NEAR (last.releaseSeconds, 1.84 / c.crestSquared, 1.84 / c.crestSquared * c.tolerance) << c.what;
    }

    // A level step: the mean square covers 63 % of its way in 200 ms.
    CrestFactor<double> crest;
    crest.prepare ({fs, 512, 1});
    std::vector<double> loud ((size_t) fs, 1.0), quiet ((size_t) (0.2 * fs), 0.5);
    crest.processBlock (loud.data(), (int) loud.size());
    crest.processBlock (quiet.data(), (int) quiet.size());
    EXPECT_NEAR (crest.getMeanSquare(), 0.25 + 0.75 * std::exp (-1.0), 1e-4);
}

TEST (SmoothingFilter, DefaultPassesThroughAndWeightsSmooth)
{
    SmoothingFilter<double> f;
    EXPECT_EQ (f.process (3.0), 3.0);
    EXPECT_EQ (f.process (-1.0), -1.0);

    f.setWeights (0.25, 0.75);
    f.reset();
    EXPECT_DOUBLE_EQ (f.process (4.0), 1.0);
    EXPECT_DOUBLE_EQ (f.process (4.0), 1.75);
}

TEST (CrestFactor, NonFiniteInputRestartsTheAverages)
{
    CrestFactor<double> crest;
    crest.prepare ({ fs, 512, 1 });
    crest.processSample (0.3);
    EXPECT_EQ (crest.processSample (std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (crest.getPeak(), 0.0);
    EXPECT_EQ (crest.getMeanSquare(), 0.0);
    EXPECT_DOUBLE_EQ (crest.processSample (0.2), 1.0);
}
