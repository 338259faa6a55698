/*
 * Tests MIIR2, a two-channel biquad, against reference designs from the filtertest helpers.
 * Parameters are set per channel and take effect through updateCoefficients. Each test then either
 * reads the normalised coefficients or processes buffers. Design tests switch smoothing off so the
 * coefficients reflect the targets at once. The ramp tests keep smoothing on, and there the
 * targets are only reached over later process calls, by a fixed number of samples per call. Other
 * tests cover the 0.476·fs frequency cap, the 2 Hz floor for peaks, ignored type values, which
 * channels get filtered, bypass, degenerate settings and allocation.
 */
#include "AllocationCounter.h"
#include "FilterTestUtils.h"
#include "modules/MIIR2.h"

using namespace filtertest;

namespace
{
constexpr double sampleRates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

// The per-call advance and ramp length come from single-precision times (0.1 ms and 1 ms);
// below 10 kHz the advance would be 0 samples, so it is at least 1.
int expectedAdvance (double fs) { return std::max (1, (int) (fs * (double) 0.0001f)); }
// The times are single precision, so the products are slightly above the exact ones. For example,
// 44100·(double)0.001f is about 44.1000021, which floors to 44. The advance at 44.1 kHz is 4.41,
// which truncates to 4. At 8 kHz the advance is 0.8, which becomes 0 and is raised to 1.
int expectedRampLength (double fs) { return (int) std::floor (fs * (double) 0.001f); }

// The maximum block size is 512. Channels default to 2, the two the filter has per-channel
// settings for.
void prepare (MIIR2& filter, double fs, int channels = 2)
{
    filter.prepare ({ fs, 512, (juce::uint32) channels });
}

// updateCoefficients runs once after all six setters. The design tests read coefficients right
// after this call, so the setters alone must not be relied on to redesign.
void setBoth (MIIR2& filter, float frequencyHz, float q, float gain)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        filter.setFrequency (ch, frequencyHz);
        filter.setQ (ch, q);
        filter.setGain (ch, gain);
    }
    filter.updateCoefficients();
}

// Seeded, so two calls with the same seed give identical buffers. Samples lie in [-0.5, 0.5)
// because nextFloat is in [0, 1).
juce::AudioBuffer<double> noise (int channels, int samples, int seed)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, (double) random.nextFloat() - 0.5);
    return buffer;
}
} // namespace

TEST (MIIR2, DesignsEachTypeAsItsPrototype)
{
    for (double fs : sampleRates)
        for (float f : { 2.5f, 30.0f, 440.0f, 5000.0f, 10000.0f })
            for (float q : { 0.55f, 1.0f, 3.0f })
                for (float gain : { 0.3f, 1.014f, 15.0f })
                {
                    SCOPED_TRACE (::testing::Message() << "fs=" << fs << " f=" << f << " q=" << q << " gain=" << gain);
                    MIIR2 filter;
                    // Without this, updateCoefficients would only set ramp targets and the
                    // coefficients would still describe the previous settings.
                    filter.setSmoothing (false);
                    prepare (filter, fs);

                    // Different values on the two channels prove they are designed apart.
                    filter.setFrequency (0, f);
                    filter.setFrequency (1, f * 0.5f);
                    filter.setQ (0, q);
                    filter.setQ (1, q * 2.0f);
                    filter.setGain (0, gain);
                    filter.setGain (1, gain * 0.5f);

                    // The peak references clamp the frequency to 2 Hz, matching the filter's
                    // floor. At f = 2.5 channel 0 stays at 2.5 Hz, but channel 1's 1.25 Hz is
                    // designed at 2 Hz.
                    const struct { int type; Normalised channel0, channel1; } cases[] = {
                        { MIIR2::lowPass, lowPass2 (f, fs, q), lowPass2 (f * 0.5f, fs, q * 2.0f) },
                        { MIIR2::highPass, highPass2 (f, fs, q), highPass2 (f * 0.5f, fs, q * 2.0f) },
                        { MIIR2::peak, bell (std::max (f, 2.0f), fs, q, gain), bell (std::max (f * 0.5f, 2.0f), fs, q * 2.0f, gain * 0.5f) },
                    };

                    for (const auto& c : cases)
                    {
                        filter.setType (c.type);
                        // Changing the type alone is not enough: coefficients are rebuilt only
                        // here.
                        filter.updateCoefficients();
                        EXPECT_TRUE (coefficientsMatch (normalise (filter.getCoefficients (0)), c.channel0, 1e-9L)) << "type " << c.type;
                        EXPECT_TRUE (coefficientsMatch (normalise (filter.getCoefficients (1)), c.channel1, 1e-9L)) << "type " << c.type;
                    }
                }
}

TEST (MIIR2, FrequencyIsLimitedToJustUnderHalfTheSampleRate)
{
    for (double fs : sampleRates)
        for (float requested : { (float) (0.476 * fs) + 1.0f, (float) (0.5 * fs), (float) fs, 1.0e7f })
        {
            MIIR2 filter;
            filter.setSmoothing (false);
            prepare (filter, fs);
            setBoth (filter, requested, 3.0f, 15.0f);

            // The cap is computed in float, and the check is exact equality, so the filter must
            // produce this same float. At 44.1 kHz it is 20991.6 Hz, the value checked below.
            const float limit = 0.476f * (float) fs;
            EXPECT_EQ (filter.getFrequency (0), limit);
            EXPECT_EQ (filter.getFrequency (1), limit);
            // Matching a bell at the capped frequency shows the clamp also feeds the design, not
            // just the getter.
            EXPECT_TRUE (coefficientsMatch (normalise (filter.getCoefficients (0)), bell (limit, fs, 3.0L, 15.0L), 1e-9L));
        }

    // About 21 kHz at 44.1 kHz.
    MIIR2 filter;
    filter.setSmoothing (false);
    prepare (filter, 44100.0);
    setBoth (filter, 30000.0f, 1.0f, 2.0f);
    EXPECT_NEAR (filter.getFrequency (0), 20991.6f, 0.01f);
}

TEST (MIIR2, PeakWithUnitGainIsFlat)
{
    MIIR2 filter;
    filter.setSmoothing (false);
    prepare (filter, 48000.0);
    setBoth (filter, 1000.0f, 3.0f, 1.0f);

    // With unity gain the normalised element 0 is 1 and pairs 1/3 and 2/4 coincide. The noise
    // check below confirms the filter is then an identity to 1e-12.
    const auto c = normalise (filter.getCoefficients (0));
    EXPECT_NEAR ((double) c[0], 1.0, 1e-15);
    EXPECT_NEAR ((double) c[1], (double) c[3], 1e-15);
    EXPECT_NEAR ((double) c[2], (double) c[4], 1e-15);

    auto buffer = noise (2, 256, 3);
    const auto input = buffer;
    filter.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1e-12);
}

TEST (MIIR2, PeakBelowTwoHertzIsDesignedAtTwoHertz)
{
    for (float f : { 1.9f, 1.0f, 0.0f, -20.0f })
    {
        MIIR2 filter;
        filter.setSmoothing (false);
        prepare (filter, 44100.0);
        setBoth (filter, f, 1.0f, 4.0f);
        // No setType call is made here, yet a bell is expected, so this relies on the default type
        // being the peak. Values from 1.9 down to -20 Hz all design as 2 Hz.
        EXPECT_TRUE (coefficientsMatch (normalise (filter.getCoefficients (1)), bell (2.0L, 44100.0L, 1.0L, 4.0L), 1e-9L)) << f;
    }
}

TEST (MIIR2, TypeOutsideTheThreeChangesNothing)
{
    MIIR2 filter;
    filter.setSmoothing (false);
    prepare (filter, 44100.0);
    setBoth (filter, 800.0f, 2.0f, 3.0f);
    const auto before = normalise (filter.getCoefficients (0));

    // Each out-of-range type is followed by new settings. Channel 1 also equals channel 0's old
    // design, because setBoth gave both channels the same values earlier.
    for (int type : { 3, -1, 99 })
    {
        filter.setType (type);
        setBoth (filter, 5000.0f, 0.7f, 0.5f);
        EXPECT_EQ (normalise (filter.getCoefficients (0)), before) << type;
        EXPECT_EQ (normalise (filter.getCoefficients (1)), before) << type;
    }
}

TEST (MIIR2, FiltersChannelZeroAndOneOnly)
{
    MIIR2 touched, fresh;
    // Both filters get identical settings, so any later difference comes only from state left by
    // earlier processing.
    for (auto* filter : { &touched, &fresh })
    {
        filter->setSmoothing (false);
        prepare (*filter, 48000.0);
        setBoth (*filter, 300.0f, 3.0f, 8.0f);
    }

    // A mono buffer runs through filter 0 and leaves filter 1's state alone.
    auto mono = noise (1, 128, 1);
    // This advances only channel 0's state, so in the identical run below channel 0 differs
    // between the filters while channel 1 matches exactly. Channel 2 has no filter and must pass
    // through unchanged.
    touched.process (mono);

    auto a = noise (3, 128, 2);
    auto b = a;
    const auto input = a;
    touched.process (a);
    fresh.process (b);

    bool channelZeroDiffers = false;
    for (int i = 0; i < 128; ++i)
    {
        channelZeroDiffers |= a.getSample (0, i) != b.getSample (0, i);
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;
        ASSERT_EQ (a.getSample (2, i), input.getSample (2, i)) << i;
    }
    EXPECT_TRUE (channelZeroDiffers);
}

TEST (MIIR2, RampsMoveAFixedNumberOfSamplesPerBlock)
{
    for (double fs : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        MIIR2 filter;
        prepare (filter, fs);
        const int advance = expectedAdvance (fs);
        const int ramp = expectedRampLength (fs);
        ASSERT_EQ (filter.getAdvancePerBlock(), advance) << fs;
        ASSERT_EQ (filter.getRampLength(), ramp) << fs;

        for (int ch = 0; ch < 2; ++ch)
            filter.setFrequency (ch, 1000.0f);
        filter.updateCoefficients();
        // Smoothing is on here and the starting frequency is 100 Hz. Nothing moves until process
        // runs.
        EXPECT_EQ (filter.getFrequency (0), 100.0f) << "a new target waits for the next block";

        // The block length does not matter: each call moves `advance` samples along the ramp.
        const int blockLengths[] = { 1, 512, 7, 64 };
        // This is a rounded-up division. For example, 48 kHz has advance 4 and ramp 48, giving 12
        // calls, and 8 kHz has advance 1 and ramp 8, giving 8 calls.
        const int callsToArrive = (ramp + advance - 1) / advance;

        for (int call = 1; call <= callsToArrive; ++call)
        {
            // The lengths cycle 512, 7, 64, 1, …, so an equal step per call shows the advance
            // ignores block size.
            juce::AudioBuffer<double> buffer (2, blockLengths[call % 4]);
            buffer.clear();
            filter.process (buffer);

            // Linear from 100 to 1000 Hz, advance/ramp of the way per call. At 44.1 kHz the first
            // call gives 100 + 900·4/44 ≈ 181.8 Hz, and the last call lands exactly on 1000.
            const float expected = call == callsToArrive ? 1000.0f : 100.0f + 900.0f * (float) (call * advance) / (float) ramp;
            EXPECT_NEAR (filter.getFrequency (0), expected, 1e-3f) << "fs=" << fs << " call " << call;
            EXPECT_EQ (filter.getFrequency (1), filter.getFrequency (0));
        }

        EXPECT_EQ (filter.getFrequency (0), 1000.0f);
    }

    // 44.1 kHz: 4 samples per block over a 44-sample ramp, so 11 blocks; 8 kHz: 1 over 8.
    EXPECT_EQ (expectedAdvance (44100.0), 4);
    EXPECT_EQ (expectedAdvance (8000.0), 1);
    EXPECT_EQ (expectedRampLength (44100.0), 44);
}

TEST (MIIR2, AdvanceExponentScalesTheStep)
{
    MIIR2 filter;
    prepare (filter, 44100.0);
    // At 44.1 kHz the base advance of 4 doubles to 8 for exponent 1 and halves to 2 for exponent
    // -1.
    filter.setAdvanceExponent (1);
    EXPECT_EQ (filter.getAdvancePerBlock(), 8);
    filter.setAdvanceExponent (-1);
    EXPECT_EQ (filter.getAdvancePerBlock(), 2);
}

TEST (MIIR2, BypassLeavesTheBufferButKeepsTheRampsMoving)
{
    MIIR2 filter;
    prepare (filter, 44100.0);
    setBoth (filter, 2000.0f, 3.0f, 10.0f);
    filter.setBypassed (true);

    auto buffer = noise (2, 64, 5);
    const auto input = buffer;
    // Smoothing stays on, so this single bypassed call must leave samples bit-identical while
    // still moving the frequency ramp off its 100 Hz start.
    filter.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));

    EXPECT_GT (filter.getFrequency (0), 100.0f);
}

TEST (MIIR2, DegenerateSettingsStayFiniteAndStable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Zero, negative and NaN are tried on frequency, q and gain, with one sane value each, for all
    // three types: 192 designs. Each design must give finite coefficients and a stable filter.
    for (int type : { MIIR2::lowPass, MIIR2::highPass, MIIR2::peak })
        for (float f : { 0.0f, -5.0f, nan, 100.0f })
            for (float q : { 0.0f, -1.0f, nan, 1.0f })
                for (float gain : { 0.0f, -2.0f, nan, 1.0f })
                {
                    MIIR2 filter;
                    filter.setSmoothing (false);
                    filter.setType (type);
                    prepare (filter, 48000.0);
                    setBoth (filter, f, q, gain);
                    const auto c = normalise (filter.getCoefficients (0));
                    EXPECT_TRUE (allFinite (c) && isStable (c)) << "type " << type << " f=" << f << " q=" << q << " gain=" << gain;
                }
}

TEST (MIIR2, ProcessingNeverAllocates)
{
    MIIR2 filter;
    prepare (filter, 48000.0);
    auto buffer = noise (2, 512, 9);

    AllocationCounter counter;
    for (int i = 0; i < 50; ++i)
    {
        // Every iteration changes frequency, q and gain with smoothing on, so ramps and redesigns
        // run during the counted span.
        setBoth (filter, 100.0f + 50.0f * (float) i, 1.0f + (float) (i % 3), 0.5f + (float) (i % 4));
        filter.process (buffer);
    }
    EXPECT_EQ (counter.count(), 0u);
}
