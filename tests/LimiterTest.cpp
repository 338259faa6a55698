#include "AllocationCounter.h"
#include "modules/MLimiter.h"
#include "modules/MLimiterFromDynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using LD = long double;

// 10^(10·(1 - 1/4)/40)·10^(-threshold/20), nothing from 100 dB up.
LD expectedTarget (LD thresholddB)
{
    return thresholddB >= 100.0L ? 0.0L : std::pow (10.0L, 10.0L * 0.75L / 40.0L) * std::pow (10.0L, -thresholddB / 20.0L);
}

void process (MLimiter<double>& limiter, juce::AudioBuffer<double>& buffer)
{
    juce::dsp::AudioBlock<double> block (buffer);
    limiter.process (juce::dsp::ProcessContextReplacing<double> (block));
}

void fillAlternating (juce::AudioBuffer<double>& buffer, double amplitude)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (i % 2 == 0 ? amplitude : -amplitude) * (ch == 0 ? 1.0 : -1.0));
}
} // namespace

TEST (MLimiterDesign, OutputGainTargetFollowsTheThreshold)
{
    EXPECT_DOUBLE_EQ (LimiterDesign::firstStageMakeUp, (double) std::pow (10.0L, 10.0L * (1.0L - 0.25L) / 40.0L));

    for (double thresholddB : { 0.0, -0.5, -30.0, 6.0, 99.9, 100.0, 150.0 })
    {
        MLimiter<double> limiter;
        limiter.setThresholdDecibels (thresholddB);
        const double expected = (double) expectedTarget (thresholddB);
        EXPECT_NEAR (limiter.getOutputGainTarget(), expected, expected * 1e-15) << thresholddB;

        MLimiterFromDynamics<double> clipper;
        clipper.setThresholdDecibels (thresholddB);
        EXPECT_NEAR (clipper.getOutputGainTarget(), expected, expected * 1e-15) << thresholddB;
    }

    MLimiter<double> atZero;
    atZero.setThresholdDecibels (0.0);
    EXPECT_EQ (atZero.getOutputGainTarget(), 1.539926526059492);
}

// Each stage measured on its own through the whole limiter (mode 0), the other stage's threshold
// out of reach: on a steady level it gives 1/ratio dB per dB above its threshold; after a step
// its detector covers 63 % of the way in t / 2π for a time t (a one-pole with its corner at
// 1/t kHz); a 1 µs attack holds the first sample of a step already.
TEST (MLimiterDesign, EachStageMeasuresAsItsRatioThresholdAndTimes)
{
    constexpr double rate = 48000.0;
    enum Kind
    {
        limiter,
        clipper
    };
    const struct
    {
        const char* what;
        Kind kind;
        double firstdB, seconddB;
        double stagedB, ratio, attackMs, releaseMs;
        double high, low;
    } stages[] = {
        // The gentle stage: 4:1, 2 ms, 200 ms.
        {"limiter, first stage", limiter, -20.0, 60.0, -20.0, 4.0, 2.0, 200.0, 1.0, 0.3},
        {"clipper, first stage (fixed at -1 dB)", clipper, 0.0, 60.0, -1.0, 4.0, 2.0, 200.0, 8.0, 2.0},
        // The brick wall: 5000:1 (1000:1 for the clipper), 1 µs, the release set.
        {"limiter, second stage", limiter, 60.0, -12.0, -12.0, 5000.0, 0.0, 10.0, 1.0, 0.5},
        {"clipper, second stage", clipper, 0.0, -20.0, -20.0, 1000.0, 0.0, 7.0, 0.7, 0.3},
    };

    for (const auto& st : stages)
    {
        SCOPED_TRACE (st.what);
        MLimiter<double> lim;
        MLimiterFromDynamics<double> clip;
        lim.setMode (MLimiter<double>::stagesOnly);
        lim.setFirstStageThresholdDecibels (st.firstdB);

        lim.setThresholdDecibels (st.seconddB);
        clip.setThresholdDecibels (st.seconddB);
        lim.setReleaseMs (st.releaseMs);
        clip.setReleaseMs (st.releaseMs);
        lim.prepare ({rate, 1, 1});
        clip.prepare ({rate, 1, 1});

        auto run = [&] (double x)
        {
            juce::AudioBuffer<double> one (1, 1);
            one.setSample (0, 0, x);
            juce::dsp::AudioBlock<double> block (one);
            juce::dsp::ProcessContextReplacing<double> context (block);

            if (st.kind == limiter)
                lim.process (context);
            else
                clip.process (context);

            return one.getSample (0, 0);
        };

        const double threshold = std::pow (10.0, st.stagedB / 20.0);
        // The detected level, read back from the gain the stage applies to x.
        auto levelOf = [&] (double x, double y)
        { return threshold * std::pow (y / x, 1.0 / (1.0 / st.ratio - 1.0)); };

        // Step up from silence, then down to a lower level still above the threshold.
        const double e = 1.0 - std::exp (-1.0);
        // Samples until the detected level has covered 63 % of the way from `from` to `to`.
        auto samplesToTwoThirds = [&] (double from, double to)
        {
            const double target = from + (to - from) * e;
            int n = 1;

            for (double level = levelOf (to, run (to)); (to > from ? level < target : level > target) && n < 100000; ++n)
                level = levelOf (to, run (to));

            return n;
        };

        if (st.attackMs == 0.0)
            EXPECT_NEAR (levelOf (st.high, run (st.high)), st.high, st.high * 1e-6) << "instant attack";
        else
            EXPECT_NEAR (samplesToTwoThirds (0.0, st.high), st.attackMs / 1000.0 / juce::MathConstants<double>::twoPi * rate, 1.0) << "attack";

        double y = 0.0;
        for (int i = 0; i < (int) rate; ++i) // one second: settled at the high level
            y = run (st.high);

        const double overdB = juce::Decibels::gainToDecibels (st.high) - st.stagedB;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (y), st.stagedB + overdB / st.ratio, 1e-6) << "static curve";

        EXPECT_NEAR (samplesToTwoThirds (st.high, st.low), st.releaseMs / 1000.0 / juce::MathConstants<double>::twoPi * rate, 1.0) << "release";
    }
}

TEST (MLimiterDesign, RampLengthIsOneMillisecondRoundedDown)
{
    const struct { double rate; int samples; } cases[] = { { 22050.0, 22 }, { 44100.0, 44 }, { 48000.0, 48 }, { 88200.0, 88 }, { 96000.0, 96 }, { 500.0, 0 } };

    for (const auto& c : cases)
    {
        MLimiter<double> limiter;
        limiter.prepare ({ c.rate, 64, 2 });
        EXPECT_EQ (limiter.getOutputGainRampLength(), c.samples) << c.rate;
    }
}

// Every mode on one scenario: a threshold change from T0 to T1 with the signal kept below
// both stages' thresholds, so only the output gain (ramped) and the clip shape it.
TEST (MLimiterModes, GainAndClipPerModeWithOneMillisecondRamp)
{
    const struct { int mode; double t0, t1, amplitude; bool gain, clip; } cases[] = {
        { 0, 20.0, 20.0, 8.0, false, false },
        { 2, 20.0, 20.0, 8.0, false, true },
        { 1, 20.0, 20.0, 8.0, true, false },
        { 0, -30.0, 0.0, 0.9, false, false },
        { 1, -30.0, 0.0, 0.9, true, false },
        { 2, -30.0, 0.0, 0.9, false, true },
        { 3, -30.0, 0.0, 0.9, true, true },
        { 7, -30.0, 0.0, 0.9, false, false },
        { -1, -30.0, 0.0, 0.9, false, false },
    };

    for (double rate : { 44100.0, 48000.0 })
        for (const auto& c : cases)
        {
            MLimiter<double> limiter;
            limiter.setMode ((MLimiter<double>::Mode) c.mode);
            limiter.setFirstStageThresholdDecibels (40.0);
            limiter.setThresholdDecibels (c.t0);
            limiter.setReleaseMs (10.0);
            limiter.prepare ({ rate, 128, 2 });

            limiter.setThresholdDecibels (c.t1);

            juce::AudioBuffer<double> buffer (2, 128);
            fillAlternating (buffer, c.amplitude);
            process (limiter, buffer);

            const int ramp = (int) std::floor (0.001 * rate);
            const LD g0 = expectedTarget (c.t0), g1 = expectedTarget (c.t1);

            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < 128; ++k)
                {
                    const LD x = (LD) ((k % 2 == 0 ? c.amplitude : -c.amplitude) * (ch == 0 ? 1.0 : -1.0));
                    LD y = x;

                    if (c.gain)
                        y *= k + 1 >= ramp ? g1 : g0 + (g1 - g0) * (LD) (k + 1) / (LD) ramp;

                    if (c.clip)
                        y = std::max (-5.5L, std::min (5.5L, y));

                    ASSERT_NEAR (buffer.getSample (ch, k), (double) y, 1e-12 * std::abs ((double) y))
                        << "mode " << c.mode << ", " << rate << " Hz, ch " << ch << ", sample " << k;
                }
        }
}

TEST (MLimiterModes, StagesHoldLoudInputAtTheThresholdInBothPolarities)
{
    // A symmetric sine and pulse trains that go one way only: a limiter that watched one
    // polarity, or rectified unevenly, lets the other through.
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;
    const struct
    {
        const char* what;
        std::function<double (int, int)> signal;
    } cases[] = {
        {"sine", [&] (int ch, int i)
         { return 10.0 * std::sin (twoPi * 440.0 * i / 48000.0 + ch); }},
        {"negative pulses", [&] (int ch, int i)
         { return -10.0 * std::pow (std::abs (std::sin (twoPi * 110.0 * i / 48000.0 + ch)), 8.0); }},
        {"positive pulses", [&] (int ch, int i)
         { return 10.0 * std::pow (std::abs (std::sin (twoPi * 110.0 * i / 48000.0 + ch)), 8.0); }},
        {"asymmetric", [&] (int ch, int i)
         { const double s = std::sin (twoPi * 300.0 * i / 48000.0 + ch); return s < 0.0 ? 12.0 * s : 0.5 * s; }},
    };

    // With the 0.001 ms attack the brick wall holds at once: 10^(-6/20) plus the 1/5000 slope.
    const double ceiling = std::pow (10.0, -6.0 / 20.0) * std::pow (20.0, 1.0 / 5000.0);

    for (const auto& c : cases)
    {
        MLimiter<double> limiter;
        limiter.setMode (MLimiter<double>::stagesOnly);
        limiter.setFirstStageThresholdDecibels (0.0);
        limiter.setThresholdDecibels (-6.0);
        limiter.setReleaseMs (10.0);
        limiter.prepare ({48000.0, 4800, 2});

        juce::AudioBuffer<double> buffer (2, 4800);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4800; ++i)
                buffer.setSample (ch, i, c.signal (ch, i));

        process (limiter, buffer);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), 4800);
            EXPECT_LE (range.getEnd(), ceiling) << c.what << ", ch " << ch;
            EXPECT_GE (range.getStart(), -ceiling) << c.what << ", ch " << ch;
        }
    }
}

TEST (MLimiterFromDynamics, AppliesNeitherGainNorClip)
{
    MLimiterFromDynamics<double> clipper;
    clipper.setThresholdDecibels (60.0);
    clipper.setReleaseMs (5.0);
    clipper.prepare ({ 48000.0, 2400, 1 });

    juce::AudioBuffer<double> buffer (1, 2400);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0e4, 2400);
    juce::dsp::AudioBlock<double> block (buffer);
    clipper.process (juce::dsp::ProcessContextReplacing<double> (block));

    // Steady state of the 4:1 stage at -1 dB; the 1000:1 stage at +60 dB leaves it alone,
    // and the result (about 9.2) is neither clipped at 5.5 nor scaled by the make-up.
    const LD t = std::pow (10.0L, -1.0L / 20.0L);
    const LD expected = t * std::pow (1.0e4L / t, 0.25L);
    EXPECT_NEAR (buffer.getSample (0, 2399), (double) expected, 1e-9 * (double) expected);
}

TEST (MLimiterLifecycle, ProcessDoesNotAllocateAndBypassLeavesTheBlock)
{
    MLimiter<double> limiter;
    limiter.setMode (MLimiter<double>::withOutputGainAndClip);
    limiter.setThresholdDecibels (-0.5);
    limiter.setFirstStageThresholdDecibels (10.0);
    limiter.setReleaseMs (1.0);
    limiter.prepare ({ 48000.0, 512, 2 });

    juce::AudioBuffer<double> buffer (2, 512);
    fillAlternating (buffer, 3.0);

    {
        AllocationCounter allocations;
        process (limiter, buffer);
        limiter.setThresholdDecibels (-3.0);
        process (limiter, buffer);
        EXPECT_EQ (allocations.count(), 0u);
    }

    fillAlternating (buffer, 3.0);
    juce::dsp::AudioBlock<double> block (buffer);
    juce::dsp::ProcessContextReplacing<double> bypassed (block);
    bypassed.isBypassed = true;
    limiter.process (bypassed);
    EXPECT_EQ (buffer.getSample (0, 0), 3.0);
    EXPECT_EQ (buffer.getSample (1, 511), 3.0);
}

TEST (MLimiterLifecycle, RecoversAfterANonFiniteBlock)
{
    MLimiter<double> limiter;
    limiter.setMode (MLimiter<double>::withOutputGainAndClip);
    limiter.setThresholdDecibels (-0.5);
    limiter.setFirstStageThresholdDecibels (10.0);
    limiter.setReleaseMs (1.0);
    limiter.prepare ({ 48000.0, 64, 2 });

    juce::AudioBuffer<double> buffer (2, 64);
    fillAlternating (buffer, 0.5);
    buffer.setSample (0, 3, std::numeric_limits<double>::quiet_NaN());
    buffer.setSample (1, 3, -std::numeric_limits<double>::infinity());
    process (limiter, buffer);

    fillAlternating (buffer, 0.5);
    process (limiter, buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << ", " << i;

    EXPECT_GT (buffer.getRMSLevel (0, 0, 64), 0.5);
}
