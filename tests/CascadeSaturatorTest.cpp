/*
 * Tests CascadeSaturator, which mixes dry signal with one of two saturating cascades, chosen by
 * stage mode. It checks the output against long-double copies of both formulas. It also checks
 * registration with an stk::Stk context, drive clamping, and the drive threshold below which the
 * output is bit-exact clean. Further tests cover DC tracking on channels 0 and 1, drive ramping
 * that only the timer advances, and freedom from allocation. The last part requires renderBlock
 * and renderPair to give exactly the same samples as render() called one sample at a time.
 */
#include "AllocationCounter.h"
#include "modules/CascadeSaturator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct Context
{
    // Each test gets its own context at a chosen sample rate; the saturator reads its rate at
    // construction.
    explicit Context (double rate = 48000.0) { stk.setSampleRate (rate); }
    stk::Stk stk;
};

// 10^-0.2 is -4 dB in amplitude (≈ 0.631); the alternative constant is its +4 dB inverse.
const long double gainCompensate = std::pow (10.0L, -0.2L);
const long double altGainCompensate = std::pow (10.0L, 0.2L);

// The clip cascade from its formula: clamp to +-1, three times 1.5c - 0.5c^3, -4 dB.
long double clipCascade (long double x)
{
    // Each stage 1.5c − 0.5c³ maps ±1 to ±1 and 0 to 0, so any |x| ≥ 1 leaves the cascade at
    // exactly ±0.631.
    long double c = std::clamp (x, -1.0L, 1.0L);

    for (int i = 0; i < 3; ++i)
        c = 1.5L * c - 0.5L * c * c * c;

    return c * gainCompensate;
}

// The sine-stage cascade without DC tracking (what channel 2 and above get), before make-up.
long double stageCascadeRaw (long double x)
{
    // At x = 0: a = −0.1, b ≈ −0.1997, c ≈ −0.1984, and the result is ≈ −0.259. Times 10^0.2 that
    // is ≈ −0.4105, the silent offset checked below.
    long double a = std::sin (x);
    a = a + std::pow (std::abs (a), 8.0L) - 0.1L;
    long double b = std::sin (a);
    b = b + std::pow (std::abs (b), 4.0L) - 0.1L;
    const long double c = std::sin (b);
    return c + c * c - 0.1L;
}

std::vector<double> testSignal (int length)
{
    // A fixed seed makes the signal the same on every run; values up to ±1.5 reach past the clip
    // cascade's ±1 knee.
    std::minstd_rand random (3);
    std::uniform_real_distribution<double> dist (-1.5, 1.5);
    std::vector<double> signal ((size_t) length);

    for (auto& s : signal)
        s = dist (random);

    // An exact zero and a tiny non-zero value are forced in, so those edge inputs are always
    // tested.
    signal[0] = 0.0;
    signal[1] = 1.0e-20;
    return signal;
}
} // namespace

TEST (CascadeSaturator, ConstructionRegistersPortsAndStartsClean)
{
    Context c;
    // The count is taken first, so the test sees exactly one client added by construction and
    // removed by destruction.
    const int before = c.stk.getNumClients();

    {
        CascadeSaturator sat (c.stk);
        EXPECT_EQ (sat.getName(), "CascadeSaturator");
        EXPECT_NE (sat.getInput ("Left In"), nullptr);
        EXPECT_NE (sat.getInput ("Right In"), nullptr);
        EXPECT_EQ (c.stk.getNumClients(), before + 1);
        EXPECT_FLOAT_EQ (sat.getDrive(), 0.5f);
        EXPECT_EQ (sat.getStageMode(), 0);

        double x = 0.75;
        sat.render (x, 0);
        EXPECT_EQ (x, 0.75); // clean until a drive is set
    }

    EXPECT_EQ (c.stk.getNumClients(), before);
}

TEST (CascadeSaturator, TinyOrInvalidDriveIsBitExactClean)
{
    Context c;
    const auto signal = testSignal (512);

    // Tiny, zero, negative and NaN drives must all read back as 0. Since 0.0002 is kept elsewhere,
    // the cut-off lies between 0.0001 and 0.0002.
    for (float drive : { 0.0001f, 0.00005f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        for (int mode : { 0, 1 })
        {
            CascadeSaturator sat (c.stk);
            sat.setStageMode (mode);
            // A real drive is set first, so the test shows a later tiny drive switches saturation
            // off rather than never turning it on.
            sat.setDrive (0.8f);
            sat.setDrive (drive);
            EXPECT_EQ (sat.getDrive(), 0.0f) << drive;

            // Channels 0 and 1 are DC-tracked and channel 2 is not, so both paths must pass the
            // signal unchanged.
            for (int ch = 0; ch < 3; ++ch)
            {
                for (double in : signal)
                {
                    double x = in;
                    sat.render (x, ch);
                    ASSERT_EQ (x, in) << "drive " << drive << " mode " << mode << " channel " << ch;
                }
            }
        }
    }
}

TEST (CascadeSaturator, DriveBlendsDryAndSaturatedAndClampsAtOne)
{
    Context c;
    CascadeSaturator sat (c.stk);

    // 1.5 is clamped to 1; values inside (0, 1] are stored unchanged.
    const struct { float set; float stored; } drives[] = { { 1.5f, 1.0f }, { 1.0f, 1.0f }, { 0.5f, 0.5f }, { 0.0002f, 0.0002f } };

    for (const auto& d : drives)
    {
        sat.setDrive (d.set);
        ASSERT_EQ (sat.getDrive(), d.stored);

        for (double in : { -2.0, -0.6, 0.0, 0.25, 0.9, 3.0 })
        {
            double x = in;
            sat.render (x, 0);

            // x = (1 - g) x + clip (g x); at g = 1 the dry part vanishes.
            const long double g = d.stored;
            // The saturated branch sees g·x rounded to float, so the reference rounds the same way
            // before using the long-double formula.
            const auto expected = (double) ((1.0L - g) * in + clipCascade ((long double) (float) (g * in)));
            EXPECT_NEAR (x, expected, 2e-7) << "drive " << d.set << " input " << in;
        }
    }
}

TEST (CascadeSaturator, ClipCascadeSaturatesAtMinusFourDecibels)
{
    Context c;
    CascadeSaturator sat (c.stk);
    const auto full = (double) gainCompensate;

    // Infinity also lands on the −4 dB ceiling, because the clamp runs before any arithmetic.
    for (double x : { 1.0, 1.0001, 2.0, 100.0, 1.0e30, std::numeric_limits<double>::infinity() })
    {
        EXPECT_NEAR (sat.satClipCascade (x, 0), full, 1e-7) << x;
        EXPECT_NEAR (sat.satClipCascade (-x, 1), -full, 1e-7) << x;
    }

    EXPECT_FLOAT_EQ (kGainCompensate, (float) gainCompensate);
    EXPECT_FLOAT_EQ (kAltGainCompensate, (float) altGainCompensate);

    for (double x : { 0.0, 0.1, 0.5, -0.75, 0.999 })
        EXPECT_NEAR (sat.satClipCascade (x, 2), (double) clipCascade (x), 2e-7) << x;
}

TEST (CascadeSaturator, StageCascadeOfSilenceIsSettledOnTrackedChannels)
{
    Context c;
    CascadeSaturator sat (c.stk);
    const long double quiescent = stageCascadeRaw (0.0L);

    EXPECT_NEAR (CascadeSaturator::quiescentStageOutput, (float) quiescent, 1e-7);

    for (int n = 0; n < 1000; ++n)
    {
        // On channels 0 and 1 the tracker starts at the silent offset, so silence comes out as 0
        // from the first sample.
        EXPECT_NEAR (sat.satStageCascade (0.0, 0), 0.0, 1e-6) << n;
        EXPECT_NEAR (sat.satStageCascade (0.0, 1), 0.0, 1e-6) << n;
        EXPECT_NEAR (sat.satStageCascade (0.0, 2), (double) (quiescent * altGainCompensate), 1e-6) << n;
    }

    EXPECT_NEAR (sat.satStageCascade (0.0, 2), -0.4105, 1e-4);
}

TEST (CascadeSaturator, StageCascadeTracksDcAwayOnChannelsZeroAndOneOnly)
{
    Context c (48000.0);
    CascadeSaturator sat (c.stk);
    const long double raw = stageCascadeRaw (0.3L);
    // One-pole coefficient for 10 Hz at 48 kHz. After 4800 samples (0.1 s) the leftover fraction
    // is k^4800 = e^(−2π) ≈ 0.0019.
    const long double k = std::exp (-2.0L * 3.14159265358979323846L * 10.0L / 48000.0L);
    const int n = 4800;
    double y0 = 0.0, y2 = 0.0;

    for (int i = 0; i < n; ++i)
    {
        y0 = sat.satStageCascade (0.3, 0);
        y2 = sat.satStageCascade (0.3, 2);
    }

    // The tracker moves from the silent value to the new one with a 10 Hz pole.
    const long double remaining = (raw - stageCascadeRaw (0.0L)) * std::pow (k, (long double) n);
    // Channel 0 still holds the fading step from the silent output to the new one; untracked
    // channel 2 shows the full raw value.
    EXPECT_NEAR (y0, (double) (remaining * altGainCompensate), 1e-4);
    EXPECT_NEAR (y2, (double) (raw * altGainCompensate), 1e-6);
}

TEST (CascadeSaturator, TrackerRateIsFixedAtConstructionFromTheDividedRate)
{
    // 96 kHz with divisor 2 gives the same working rate as the 48 kHz reference, so their outputs
    // must be bit-identical.
    Context reference (48000.0), divided (96000.0), changed (48000.0);
    divided.stk.setRateDivisor (2);

    CascadeSaturator a (reference.stk), b (divided.stk), c (changed.stk);
    // The rate change after construction must not alter c's output.
    changed.stk.setSampleRate (192000.0); // construction-time coefficients are kept

    for (auto* sat : { &a, &b, &c })
    {
        sat->setStageMode (1);
        sat->setDrive (1.0f);
    }

    for (int i = 0; i < 2000; ++i)
    {
        double x = 0.2 + 0.1 * std::sin (0.01 * i), y = x, z = x;
        a.render (x, 0);
        b.render (y, 0);
        c.render (z, 0);
        ASSERT_EQ (x, y) << i;
        ASSERT_EQ (x, z) << i;
    }
}

TEST (CascadeSaturator, StageModeSelectsTheCascade)
{
    Context c;
    CascadeSaturator sat (c.stk);
    sat.setDrive (1.0f);

    // Silence on channel 2 tells the cascades apart: the clip cascade gives 0, the sine stages their offset.
    const double offset = (double) (stageCascadeRaw (0.0L) * altGainCompensate);
    // Mode 1 selects the sine stages; mode 0, and mode 7 here, give the clip cascade. Returning to
    // mode 1 must bring the offset back.
    const struct { int mode; double silentOutput; } cases[] = { { 1, offset }, { 0, 0.0 }, { 1, offset }, { 7, 0.0 } };

    for (const auto& row : cases)
    {
        sat.setStageMode (row.mode);
        EXPECT_EQ (sat.getStageMode(), row.mode);
        double x = 0.0;
        sat.render (x, 2);
        EXPECT_NEAR (x, row.silentOutput, 1e-6) << row.mode;
    }
}

TEST (CascadeSaturator, RampedDriveAdvancesOnlyThroughTheTimer)
{
    Context c;
    CascadeSaturator sat (c.stk);
    sat.setRampEnabled (true);
    sat.setStageMode (1);

    sat.setDrive (0.5f);
    EXPECT_EQ (sat.getRampTarget(), 0.5);
    // With ramping on, setDrive only sets a target and a countdown; the stored drive stays at the
    // ramp's start.
    EXPECT_EQ (sat.getRampCountdown(), 2205);
    EXPECT_EQ (sat.getDrive(), 0.0f); // still at the ramp's start...

    double x = 0.0;
    sat.render (x, 2);
    EXPECT_NE (x, 0.0); // ...but the saturating render is already selected

    const double step = 0.5 / 2205.0;
    // Each timer tick advances 1000 steps of 0.5/2205: countdown 2205 → 1205 → 205, then it lands
    // on 0.5 and stays there.
    const struct { double current; int countdown; } expected[] = { { 1000.0 * step, 1205 }, { 2000.0 * step, 205 }, { 0.5, 0 }, { 0.5, 0 } };

    for (const auto& e : expected)
    {
        sat.timerCallback();
        EXPECT_NEAR (sat.getRampCurrent(), e.current, 1e-12);
        EXPECT_EQ (sat.getRampCountdown(), e.countdown);
        EXPECT_EQ (sat.getDrive(), (float) e.current);
    }

    sat.setDrive (0.5f); // same target: the ramp does not restart
    EXPECT_EQ (sat.getRampCountdown(), 0);

    sat.setDrive (2.0f); // clamped target 1, drive stays where the ramp is
    EXPECT_EQ (sat.getRampTarget(), 1.0);
    EXPECT_EQ (sat.getDrive(), 0.5f);

    // A drive at or below the clean threshold skips the ramp, so the output is bit-exact clean at
    // once.
    sat.setDrive (0.0f); // at or below the threshold: clean at once, the ramp heads for 0
    EXPECT_EQ (sat.getDrive(), 0.0f);
    EXPECT_EQ (sat.getRampTarget(), 0.0);
    x = 0.3;
    sat.render (x, 2);
    EXPECT_EQ (x, 0.3);

    // With zero length, a new target is reached immediately and the countdown is 0.
    sat.setRampLength (0); // no length: the value jumps
    sat.setDrive (0.25f);
    EXPECT_EQ (sat.getRampCurrent(), 0.25);
    EXPECT_EQ (sat.getRampCountdown(), 0);
    EXPECT_EQ (sat.getDrive(), 0.25f);
}

TEST (CascadeSaturator, RunningTimerIsSafeToDestroy)
{
    Context c;
    auto sat = std::make_unique<CascadeSaturator> (c.stk);
    sat->setRampEnabled (true);
    sat->setDrive (0.7f);
    // The timer is started explicitly, so destruction happens while it is running.
    sat->startTimer (1);
    EXPECT_TRUE (sat->isTimerRunning());
    sat.reset();
}

TEST (CascadeSaturator, RenderDoesNotAllocate)
{
    Context c;
    CascadeSaturator clip (c.stk), stage (c.stk), clean (c.stk);
    clip.setDrive (0.6f);
    stage.setStageMode (1);
    stage.setDrive (0.3f);
    const auto signal = testSignal (256);

    // The counter is created after setup, so only the render loop below is measured.
    AllocationCounter counter;

    for (double in : signal)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            double x = in;
            clip.render (x, ch);
            stage.render (x, ch);
            clean.render (x, ch);
        }
    }

    EXPECT_EQ (counter.count(), 0u);
}

TEST (CascadeSaturator, RenderPairMatchesTwoRenderBlocks)
{
    const auto left = testSignal (700);
    auto right = left;
    std::reverse (right.begin(), right.end());
    right[100] = 5.0; // outside the fast sine's range: the long way

    for (const int mode : { 0, 1 })
        for (const float drive : { 0.00005f, 0.3f, 1.0f })
        {
            Context context;
            CascadeSaturator byChannel (context.stk), byPair (context.stk);

            for (auto* s : { &byChannel, &byPair })
            {
                s->setStageMode (mode);
                s->setDrive (drive);
            }

            // Both renderers start from identical copies of the left and right signals.
            auto expected = std::array { left, right };
            auto actual = expected;

            // Uneven runs, one longer than the block path's chunk, so the trackers carry over.
            for (const auto& [start, length] : { std::pair { 0, 5 }, std::pair { 5, 300 }, std::pair { 305, 395 } })
            {
                for (int ch = 0; ch < 2; ++ch)
                    byChannel.renderBlock (expected[(size_t) ch].data() + start, length, ch);

                byPair.renderPair (actual[0].data() + start, actual[1].data() + start, length);
            }

            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < left.size(); ++i)
                    ASSERT_EQ (actual[ch][i], expected[ch][i]) << "mode " << mode << " drive " << drive << " channel " << ch << " sample " << i;
        }
}

TEST (CascadeSaturator, RenderBlockMatchesRenderSampleForSample)
{
    // The block path takes shortcuts (a vectorised run of 256, a fast sine for small inputs):
    // on every channel, for runs past one chunk, loud inputs and NaN it must give render()'s samples.
    auto input = testSignal (700);
    // ±4 and ±7.5 push g·x past the fast sine's range at drive 0.9, so those samples take the
    // general path.
    input[300] = 4.0;    // |g x| > 2 at drive 0.9
    input[301] = -7.5;
    // A NaN sample checks that the block path spreads NaN the same way render() does.
    input[520] = std::numeric_limits<double>::quiet_NaN();

    for (const int mode : { 0, 1 })
        for (const float drive : { 0.00005f, 0.3f, 0.9f, 1.0f })
            for (const int channel : { 0, 1, 2 })
            {
                Context context;
                CascadeSaturator bySample (context.stk), byBlock (context.stk);

                for (auto* s : { &bySample, &byBlock })
                {
                    s->setStageMode (mode);
                    s->setDrive (drive);
                }

                auto expected = input;
                auto actual = input;

                for (auto& x : expected)
                    bySample.render (x, channel);

                // Uneven runs, one longer than the block path's chunk.
                for (const auto& [start, length] : { std::pair { 0, 5 }, std::pair { 5, 300 }, std::pair { 305, 395 } })
                    byBlock.renderBlock (actual.data() + start, length, channel);

                for (size_t i = 0; i < input.size(); ++i)
                {
                    // NaN never compares equal, so positions where both outputs are NaN count as
                    // matching.
                    if (! (std::isnan (expected[i]) && std::isnan (actual[i])))
                    {
                        ASSERT_EQ (actual[i], expected[i]) << "mode " << mode << " drive " << drive << " channel " << channel << " sample " << i;
                    }
                }
            }
}
