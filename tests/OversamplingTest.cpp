/*
 * Checks the 2x oversampler and its windowed-sinc decimator against a long-double reference
 * design, measured frequency responses and a fixed 20-sample latency. RoundTrip drives
 * OverSampling the way a caller must: process fills a raised-rate buffer, then decimator writes
 * base-rate samples back into the same block, so both calls share one block and one `up` buffer.
 * Its upStream record lets block-size tests compare the raised-rate signal as well as the final
 * output. Other tests cover tap counts and zero padding, DC gain, stop-band attenuation,
 * per-channel state, reset and freedom from allocation.
 */
#include "dsp/OverSampling.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
using LD = long double;
constexpr LD pi = 3.14159265358979323846264338327950288L;
constexpr double fs = 48000.0;

// The windowed-sinc taps computed here from the design formulas, scaled by a float 1/sum.
std::vector<LD> referenceTaps (LD rate, LD cutoff, unsigned factor, unsigned taps)
{
    // The band edge sits halfway between Nyquist and the cutoff, in radians per raised-rate
    // sample. At 48 kHz with cutoff 0.43·fs: (24000 + 20640) / 2 = 22320 Hz, and 22320 / 96000
    // gives w = 2π·0.2325.
    const LD w = 2.0L * pi * ((rate / 2.0L + cutoff) / 2.0L) / ((LD) factor * rate);
    std::vector<LD> h (taps);
    LD sum = 0;

    for (unsigned j = 0; j < taps; ++j)
    {
        // m centres the taps, so 81 taps run from m = -40 to 40 and the response is symmetric.
        const LD m = (LD) j - (LD) (taps - 1) / 2.0L;
        // x sweeps 0 to 2π across the taps, the argument of the three-term cosine window.
        const LD x = 2.0L * pi * (LD) j / (LD) (taps - 1);
        // At m = 0 sin(w·m)/m tends to w, and the window there is 1, so the centre tap is w
        // itself.
        h[j] = m == 0 ? w : std::sin (w * m) / m * (0.4265907136715391L - 0.4965606190885641L * std::cos (x) + 0.07684866723989682L * std::cos (2.0L * x));
        sum += h[j];
    }

    // The scale is rounded to float, matching the design code's rounding, because DecimatorDesign
    // compares taps to within 1e-15.
    const float scale = (float) (1.0L / sum);
    for (auto& t : h)
        t *= (LD) scale;

    return h;
}

// Up, then down, block by block (sizes cycled), into one continuous output.
struct RoundTrip
{
    OverSampling os;
    juce::AudioBuffer<double> up;
    std::vector<std::vector<double>> upStream;

    RoundTrip (int channels, int maxBlock)
    {
        os.prepare ((float) fs, maxBlock, channels);
        up.setSize (channels, 2 * maxBlock);
        upStream.resize ((size_t) channels);
    }

    juce::AudioBuffer<double> run (const juce::AudioBuffer<double>& input, std::initializer_list<int> sizes)
    {
        juce::AudioBuffer<double> output (input.getNumChannels(), input.getNumSamples());
        auto it = sizes.begin();

        for (int start = 0; start < input.getNumSamples();)
        {
            // The last block is shortened to what is left, so input lengths need not be multiples
            // of the block sizes.
            const int n = juce::jmin (*it, input.getNumSamples() - start);
            juce::AudioBuffer<double> block (input.getNumChannels(), n);

            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, input, ch, start, n);

            os.process (block, up);
            EXPECT_EQ (up.getNumSamples(), 2 * n);

            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                upStream[(size_t) ch].insert (upStream[(size_t) ch].end(), up.getReadPointer (ch), up.getReadPointer (ch) + 2 * n);

            // The decimator reads the 2n raised-rate samples and overwrites `block` with n
            // base-rate ones.
            os.decimator (block, up);

            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                output.copyFrom (ch, start, block, ch, 0, n);

            start += n;
            // Block sizes repeat in order until the input is used up.
            if (++it == sizes.end())
                it = sizes.begin();
        }

        return output;
    }
};

juce::AudioBuffer<double> noise (int channels, int samples, int seed)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    juce::Random random (seed);

    // A fixed seed makes runs repeatable, with samples uniform in [-1, 1).
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);

    return buffer;
}
} // namespace

TEST (DecimatorDesign, TapCountAndLeadingZeros)
{
    const struct { unsigned order, factor, taps, zeros; } cases[] = {
        { 80, 2, 81, 1 }, { 79, 2, 81, 1 }, { 81, 2, 83, 1 }, { 80, 3, 81, 3 }, { 80, 4, 81, 3 }, { 10, 2, 11, 1 },
    };

    for (const auto& c : cases)
    {
        // The tap count is odd: 79 and 80 give 81, and 81 gives 83.
        EXPECT_EQ (Decimator<double>::numTapsFor (c.order), c.taps) << c.order;
        EXPECT_EQ (Decimator<double>::leadingZerosFor (c.taps, c.factor), c.zeros) << c.order << "/" << c.factor;

        const auto h = Decimator<double>::designCoefficients (fs, 0.43 * fs, c.factor, c.order);
        // Leading zeros pad the taps to a multiple of the factor, for example 81 + 1 = 82 for
        // factor 2.
        ASSERT_EQ (h.size(), (size_t) (c.taps + c.zeros));
        EXPECT_EQ (h.size() % c.factor, 0u);

        for (unsigned z = 0; z < c.zeros; ++z)
            EXPECT_EQ (h[z], 0.0);
    }
}

TEST (DecimatorDesign, TapsMatchTheWindowedSincAndDcGainIsOne)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto h = Decimator<double>::designCoefficients (rate, 0.43 * rate, 2, 80);
        const auto expected = referenceTaps (rate, 0.43L * rate, 2, 81);
        // 81 taps plus one leading zero, hence the h[j + 1] offset below.
        ASSERT_EQ (h.size(), 82u);

        LD sum = 0;
        for (size_t j = 0; j < 81; ++j)
        {
            EXPECT_NEAR (h[j + 1], (double) expected[j], 1e-15) << j;
            sum += h[j + 1];
        }

        // The float scale leaves the DC gain within float rounding of 1, not exactly 1.
        EXPECT_NEAR ((double) sum, 1.0, 1.0 / (1 << 23)) << rate;
    }
}

TEST (DecimatorResponse, ConstantInputSettlesToUnity)
{
    Decimator<double> d;
    d.initialize (fs, 0.43 * fs, 2, 80);
    std::vector<double> in (400, 0.75), out (200);
    EXPECT_EQ (d.decimate (in.data(), out.data(), in.size()), 200u);
    // 400 raised-rate inputs give 200 outputs; the last one lies far past the 81-tap history and
    // shows the settled DC gain.
    EXPECT_NEAR (out.back(), 0.75, 0.75 / (1 << 23));
}

TEST (DecimatorResponse, GroupDelayIsTwentyBaseSamples)
{
    // Decimator alone: an impulse on the second sample of a pair lands on the centre tap.
    Decimator<double> d;
    d.initialize (fs, 0.43 * fs, 2, 80);
    std::vector<double> in (200, 0.0), out (100);
    // Input index 11 is the second sample of pair 5.
    in[2 * 5 + 1] = 1.0;
    d.decimate (in.data(), out.data(), in.size());
    // An order-80 filter delays by 40 raised-rate samples, which is 20 base-rate samples, so the
    // peak lands at 5 + 20.
    EXPECT_EQ (std::max_element (out.begin(), out.end()) - out.begin(), 5 + 20);
    // Index 41 is the centre tap 40 shifted by the one leading zero.
    EXPECT_EQ (out[25], d.getCoefficients()[41]);

    // The whole round trip: a base-rate impulse comes out 20 samples later.
    for (int position : { 0, 3, 17 })
    {
        RoundTrip trip (1, 64);
        juce::AudioBuffer<double> impulse (1, 64);
        impulse.clear();
        impulse.setSample (0, position, 1.0);
        const auto y = trip.run (impulse, { 64 });
        const auto* p = y.getReadPointer (0);
        EXPECT_EQ (std::max_element (p, p + 64) - p, position + 20);
        EXPECT_EQ (OverSampling::getLatencySamples(), 20);
    }
}

TEST (DecimatorResponse, StopBandAttenuationAboveTheCutoff)
{
    // Sines in the raised-rate stream between 0.55·fs and 0.98·fs (base rate), i.e. above the
    // 0.465·fs design edge, that would alias back into the base band.
    auto gainDbAt = [] (double ratio)
    {
        Decimator<double> d;
        d.initialize (fs, 0.43 * fs, 2, 80);
        constexpr int n = 8192;
        std::vector<double> in (n), out (n / 2);

        for (int i = 0; i < n; ++i)
            in[(size_t) i] = std::sin (2.0 * juce::MathConstants<double>::pi * ratio * fs * i / (2.0 * fs));

        d.decimate (in.data(), out.data(), n);

        double sumSquares = 0.0;
        // The first 100 outputs are skipped while the filter history fills.
        for (int i = 100; i < n / 2; ++i)
            sumSquares += out[(size_t) i] * out[(size_t) i];

        // The level is given relative to a unit sine's RMS of √0.5, so 0 dB means no attenuation.
        return 20.0 * std::log10 (std::sqrt (sumSquares / (n / 2 - 100)) / std::sqrt (0.5));
    };

    double worstDb = -1000.0, worstFrequency = 0.0;

    for (double ratio = 0.55; ratio < 0.985; ratio += 0.01)
        if (const double db = gainDbAt (ratio); db > worstDb)
            worstDb = db, worstFrequency = ratio;

    std::cout << "[ figure   ] decimator gain at 0.5 fs " << gainDbAt (0.5) << " dB, at 0.55 fs " << gainDbAt (0.55)
              << " dB; worst from 0.55 fs: " << worstDb << " dB at " << worstFrequency << " fs" << std::endl;
    EXPECT_LT (worstDb, -80.0);

    // Pass band: a sine well below the cut-off survives the round trip; the only loss is the
    // two-sample hold's droop, cos (π·f/fs/2).
    RoundTrip trip (1, 512);
    juce::AudioBuffer<double> sine (1, 4096);
    for (int i = 0; i < 4096; ++i)
        sine.setSample (0, i, std::sin (2.0 * juce::MathConstants<double>::pi * 0.1 * i));

    const auto y = trip.run (sine, { 512 });
    // The 1024 to 3072 window avoids the start-up transient and the 20-sample delay at the end.
    const double gainDb = 20.0 * std::log10 (y.getRMSLevel (0, 1024, 3072) / sine.getRMSLevel (0, 1024, 3072));
    EXPECT_NEAR (gainDb, 20.0 * std::log10 (std::cos (juce::MathConstants<double>::pi * 0.1 / 2.0)), 0.01);
}

TEST (Upsampler, EachInputSampleIsHeldForTwoOutputsAtFloatPrecision)
{
    OverSampling os;
    os.prepare ((float) fs, 37, 2);
    const auto in = noise (2, 37, 3);
    juce::AudioBuffer<double> up (2, 74);
    os.process (in, up);

    ASSERT_EQ (up.getNumSamples(), 74);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 37; ++i)
        {
            // The held value is the input rounded to float, so equality with the double input
            // would fail.
            const double held = (double) (float) in.getSample (ch, i);
            ASSERT_EQ (up.getSample (ch, 2 * i), held) << ch << ", " << i;
            ASSERT_EQ (up.getSample (ch, 2 * i + 1), held) << ch << ", " << i;
        }
}

TEST (Upsampler, PhaseAndDecimatorStatePersistAcrossAnyBlockSizes)
{
    const auto input = noise (2, 2100, 7);
    RoundTrip whole (2, 2100);
    const auto reference = whole.run (input, { 2100 });

    // Odd sizes and uneven mixes, each at most the prepared 512, check that hold phase and
    // decimator history carry across block boundaries.
    for (auto sizes : { std::initializer_list<int> { 1 }, { 7 }, { 512 }, { 1, 511, 3, 512, 2 } })
    {
        RoundTrip trip (2, 512);
        const auto y = trip.run (input, sizes);

        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_EQ (trip.upStream[(size_t) ch], whole.upStream[(size_t) ch]) << "block " << *sizes.begin();

            for (int i = 0; i < 2100; ++i)
                ASSERT_EQ (y.getSample (ch, i), reference.getSample (ch, i)) << "block " << *sizes.begin() << ", sample " << i;
        }
    }
}

TEST (OverSamplingLifecycle, EveryChannelIsDecimatedAndNothingAllocates)
{
    // Three channels with the same input: each gets its own decimator and the same result.
    OverSampling os;
    os.prepare ((float) fs, 256, 3);
    juce::AudioBuffer<double> in (3, 256), up (3, 512), out (3, 256);
    const auto source = noise (1, 256, 11);
    for (int ch = 0; ch < 3; ++ch)
        in.copyFrom (ch, 0, source, 0, 0, 256);

    {
        // Only allocations inside this scope are counted, so prepare's buffers do not count.
        AllocationCounter allocations;
        os.process (in, up);
        os.decimator (out, up);
        EXPECT_EQ (allocations.count(), 0u);
    }

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (out.getSample (1, i), out.getSample (0, i));
        ASSERT_EQ (out.getSample (2, i), out.getSample (0, i));
    }

    // Samples 64 to 192 skip the start-up transient; a non-zero level shows the third channel was
    // really decimated.
    EXPECT_GT (out.getRMSLevel (2, 64, 192), 0.1);

    // reset restarts phase and history: the same block gives the same output again.
    juce::AudioBuffer<double> again (3, 256);
    // After reset the same block must reproduce out exactly, so no history from the first run
    // remains.
    os.reset();
    os.process (in, up);
    os.decimator (again, up);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (again.getSample (0, i), out.getSample (0, i));
}
