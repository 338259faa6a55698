#include "AllocationCounter.h"
#include "modules/MCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Level = MBallisticsFilter<double>::LevelType;
using LD = long double;

constexpr double fs = 48000.0;

LD coefficient (LD timeMs)
{
    if (timeMs < 0.001L)
        return 0.0L;

    return std::exp (-2.0L * 3.14159265358979323846264338327950288L * 1000.0L / ((LD) fs * timeMs));
}

void setUp (MCompressor<double>& c, int channels, Level type, double thresholddB, double ratio, double attackMs, double releaseMs)
{
    c.prepare ({ fs, 512, (juce::uint32) channels });
    c.setLevelType (type);
    c.setThreshold (thresholddB);
    c.setRatio (ratio);
    c.setAttack (attackMs);
    c.setRelease (releaseMs);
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

TEST (MCompressorCoefficients, TimesBelowOneMicrosecondAreInstant)
{
    const double times[] = { -100.0, -0.001, 0.0, 0.0005, 0.000999, 0.001, 0.5, 2.0, 100.0, 1900.0 };
    const double expFactor = MBallisticsFilter<double>::expFactorFor (fs);

    for (double t : times)
    {
        const LD expected = coefficient (t);
        EXPECT_NEAR (MBallisticsFilter<double>::coefficientFor (expFactor, t), (double) expected, 1e-15 + 1e-14 * (double) expected) << t << " ms";

        MCompressor<double> c;
        setUp (c, 1, Level::peak, 0.0, 2.0, t, t);
        EXPECT_EQ (c.getBallistics().getAttackCoefficient(), MBallisticsFilter<double>::coefficientFor (expFactor, t));
        EXPECT_EQ (c.getBallistics().getReleaseCoefficient(), MBallisticsFilter<double>::coefficientFor (expFactor, t));
    }

    EXPECT_EQ (MBallisticsFilter<double>::coefficientFor (expFactor, std::nan ("")), 0.0);
}

TEST (MCompressorCoefficients, PrepareRecomputesForTheNewRate)
{
    MCompressor<double> c;
    c.setAttack (3.0);
    c.setRelease (40.0);
    c.prepare ({ 96000.0, 64, 2 });

    const LD twoPi = 2.0L * 3.14159265358979323846264338327950288L;
    EXPECT_NEAR (c.getBallistics().getAttackCoefficient(), (double) std::exp (-twoPi * 1000.0L / (96000.0L * 3.0L)), 1e-15);
    EXPECT_NEAR (c.getBallistics().getReleaseCoefficient(), (double) std::exp (-twoPi * 1000.0L / (96000.0L * 40.0L)), 1e-15);
}

TEST (MCompressorGain, ThresholdAndRatioDerivedValues)
{
    const struct { double dB, ratio; } cases[] = { { 0.0, 1.0 }, { -12.0, 4.0 }, { 6.0, 5000.0 }, { -199.9, 2.0 }, { -200.0, 2.0 }, { -350.0, 2.0 } };

    for (const auto& c : cases)
    {
        MCompressor<double> comp;
        setUp (comp, 1, Level::peak, c.dB, c.ratio, 1.0, 100.0);
        const double expected = c.dB <= -200.0 ? 0.0 : (double) std::pow (10.0L, (LD) c.dB / 20.0L);
        EXPECT_NEAR (comp.getThreshold(), expected, expected * 4e-15) << c.dB;
        EXPECT_EQ (comp.getThresholdInverse(), 1.0 / comp.getThreshold());
        EXPECT_EQ (comp.getRatioInverse(), 1.0 / c.ratio);
    }
}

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

// The detector and gain computer against the same recursion run in long double.
TEST (MCompressorGain, MatchesBallisticsAndGainComputerFormulas)
{
    const struct { Level type; double thresholddB, ratio, attackMs, releaseMs; } cases[] = {
        { Level::peak, -12.0, 4.0, 5.0, 50.0 },
        { Level::rms, -20.0, 10.0, 1.0, 100.0 },
        { Level::peak, -6.0, 1.5, 0.0005, 20.0 },
        { Level::rms, -3.0, 5000.0, 10.0, -1.0 },
        { Level::peak, -50.0, 5000.0, 100.0, 5.0 },
    };

    constexpr int length = 3600;

    for (const auto& c : cases)
    {
        MCompressor<double> comp;
        setUp (comp, 2, c.type, c.thresholddB, c.ratio, c.attackMs, c.releaseMs);
        juce::AudioBuffer<double> buffer (2, length);
        std::vector<double> inputs[2] = { testSignal (length, 1000.0, 0.0), testSignal (length, 230.0, 1.0) };

        for (int ch = 0; ch < 2; ++ch)
            std::copy (inputs[ch].begin(), inputs[ch].end(), buffer.getWritePointer (ch));

        // Uneven blocks: the envelopes must carry over.
        processInBlocks (comp, buffer, { 1, 7, 512, 129 });

        const LD at = coefficient (c.attackMs), rl = coefficient (c.releaseMs);
        const LD threshold = std::pow (10.0L, (LD) c.thresholddB / 20.0L);
        const bool rms = c.type == Level::rms;
        LD lastGain = 1;

        for (int ch = 0; ch < 2; ++ch)
        {
            LD env = 0;

            for (int i = 0; i < length; ++i)
            {
                const LD x = inputs[ch][(size_t) i];
                const LD d = rms ? x * x : std::abs (x);
                env = (env - d) * (d <= env ? rl : at) + d;
                const LD level = rms ? std::sqrt (env) : env;
                lastGain = level < threshold ? 1.0L : std::pow (level / threshold, 1.0L / (LD) c.ratio - 1.0L);
                const double expected = (double) (x * lastGain);

                ASSERT_NEAR (buffer.getSample (ch, i), expected, 1e-12 * std::abs (x) + 1e-300)
                    << "case " << c.thresholddB << " dB, ch " << ch << ", sample " << i;
            }
        }

        EXPECT_FLOAT_EQ (comp.getGainReduction(), (float) lastGain);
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

    c.setThreshold (-10.0);
    c.setRatio (8.0);
    c.setAttack (3.0);
    c.setRelease (30.0);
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

TEST (CrestFactor, AveragesAndAutomaticTimesMatchTheirFormulas)
{
    CrestFactor<double> crest;
    crest.prepare ({ fs, 512, 1 });

    const LD c0 = std::exp (-1.0L / (0.2L * (LD) fs)), c1 = 1.0L - c0;
    EXPECT_NEAR (crest.getC0(), (double) c0, 1e-16);
    EXPECT_NEAR (crest.getC1(), (double) c1, 1e-16);

    // Silence has no crest factor; a constant has crest² 1: attack 0.16 s, release 1.84 s.
    EXPECT_EQ (crest.processSample (0.0), 0.0);
    EXPECT_DOUBLE_EQ (crest.processSample (0.5), 1.0);
    EXPECT_DOUBLE_EQ (CrestFactor<double>::attackSecondsFor (1.0), 0.16);
    EXPECT_DOUBLE_EQ (CrestFactor<double>::releaseSecondsFor (1.0), 1.84);

    crest.reset();
    std::vector<double> s (400);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (i % 50 == 0 ? 1.0 : 0.1) * (i % 2 == 0 ? 1.0 : -1.0);

    const auto times = crest.processBlock (s.data(), (int) s.size());

    LD m = 0, p = 0, attackSum = 0, releaseSum = 0;
    for (double x : s)
    {
        const LD x2 = (LD) x * x;
        m = m == 0 ? x2 : m * c0 + x2 * c1;
        p = p == 0 ? x2 : std::max (p * c0 + x2 * c1, x2);
        const LD crest2 = p / m;
        attackSum += 2.0L * 0.08L / crest2;
        releaseSum += 2.0L * 1.0L / crest2 - 2.0L * 0.08L / crest2;
    }

    EXPECT_EQ (times.count, 400);
    EXPECT_NEAR (times.attackSeconds, (double) (attackSum / 400), 1e-10);
    EXPECT_NEAR (times.releaseSeconds, (double) (releaseSum / 400), 1e-10);
    EXPECT_NEAR (crest.getPeak(), (double) p, 1e-12);
    EXPECT_NEAR (crest.getMeanSquare(), (double) m, 1e-12);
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
