// The own half-band oversampler against juce::dsp::Oversampling, built as the colour stages
// used to build it: same latency, same raised-rate samples, same round trip.

#include "dsp/HalfBandOversampler.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using JuceOversampling = juce::dsp::Oversampling<double>;

constexpr size_t maxBlock = 512;
constexpr double tolerance = 1e-6;

/** Noise with a 5 kHz tone, or a few unit impulses (one on the first sample, the rest spread
    irregularly so they land at every phase of every stage). */
juce::AudioBuffer<double> makeSignal (bool impulses, int channels, int samples, double rate, int seed)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    buffer.clear();
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);

        if (impulses)
        {
            for (int i = ch; i < samples; i += 397 + 13 * ch)
                x[i] = ch % 2 == 0 ? 1.0 : -1.0;
        }
        else
        {
            for (int i = 0; i < samples; ++i)
                x[i] = 0.5 * (random.nextDouble() * 2.0 - 1.0) + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 5000.0 * i / rate);
        }
    }

    return buffer;
}

/** Runs the signal through both oversamplers in blocks of cycling sizes, shaping the raised-rate
    samples the way a colour stage would, and returns the largest differences seen. */
struct Comparison
{
    double raised = 0.0, output = 0.0;
    size_t allocations = 0;
};

Comparison compare (JuceOversampling& reference, HalfBandOversampler& own, const juce::AudioBuffer<double>& signal)
{
    const int channels = signal.getNumChannels();
    const int blockSizes[] = { 512, 1, 37, 300, 64, 2, 511 };
    juce::AudioBuffer<double> a (channels, (int) maxBlock), b (channels, (int) maxBlock);
    Comparison result;
    size_t next = 0;

    for (int start = 0; start < signal.getNumSamples();)
    {
        const int n = juce::jmin (blockSizes[next++ % std::size (blockSizes)], signal.getNumSamples() - start);

        for (int ch = 0; ch < channels; ++ch)
        {
            a.copyFrom (ch, 0, signal, ch, start, n);
            b.copyFrom (ch, 0, signal, ch, start, n);
        }

        auto blockA = juce::dsp::AudioBlock<double> (a).getSubBlock (0, (size_t) n);
        auto blockB = juce::dsp::AudioBlock<double> (b).getSubBlock (0, (size_t) n);

        auto upA = reference.processSamplesUp (blockA);
        juce::dsp::AudioBlock<double> upB;
        {
            AllocationCounter counter;
            upB = own.processSamplesUp (blockB);
            result.allocations += counter.count();
        }

        EXPECT_EQ (upB.getNumSamples(), (size_t) n * own.getOversamplingFactor());
        EXPECT_EQ (upB.getNumChannels(), (size_t) channels);

        for (size_t ch = 0; ch < (size_t) channels; ++ch)
            for (size_t i = 0; i < upB.getNumSamples(); ++i)
            {
                result.raised = std::max (result.raised, std::abs (upA.getSample ((int) ch, (int) i) - upB.getSample ((int) ch, (int) i)));

                // A saturation at the raised rate, so the way down sees harmonics to remove.
                upA.setSample ((int) ch, (int) i, std::tanh (2.0 * upA.getSample ((int) ch, (int) i)));
                upB.setSample ((int) ch, (int) i, std::tanh (2.0 * upB.getSample ((int) ch, (int) i)));
            }

        reference.processSamplesDown (blockA);
        {
            AllocationCounter counter;
            own.processSamplesDown (blockB);
            result.allocations += counter.count();
        }

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                result.output = std::max (result.output, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

        start += n;
    }

    return result;
}
} // namespace

// "Intel." oversamples 2x at every rate; "HD" 8x up to 48 kHz, 4x at 88.2/96 kHz, 2x above.
// The filters do not depend on the rate, but the signals do; channel counts other than two
// leave SIMD lanes without a channel.
TEST (HalfBandOversampler, MatchesJuceOversamplingAtEveryFactorAndRate)
{
    struct Row
    {
        double rate;
        size_t factorOrder;
        int channels;
    };

    const Row rows[] = {
        { 44100.0, 1, 2 }, { 44100.0, 3, 2 }, { 48000.0, 1, 2 }, { 48000.0, 3, 2 },
        { 88200.0, 1, 2 }, { 88200.0, 2, 2 }, { 96000.0, 1, 2 }, { 96000.0, 2, 2 },
        { 176400.0, 1, 2 }, { 192000.0, 1, 2 },
        { 48000.0, 3, 1 }, { 96000.0, 2, 3 }, { 48000.0, 0, 2 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.rate << " Hz, factor " << (1 << row.factorOrder) << ", " << row.channels << " channels");

        JuceOversampling reference ((size_t) row.channels, row.factorOrder, JuceOversampling::filterHalfBandFIREquiripple, true, false);
        HalfBandOversampler own ((size_t) row.channels, row.factorOrder);
        reference.initProcessing (maxBlock);
        own.initProcessing (maxBlock);

        EXPECT_EQ (own.getOversamplingFactor(), reference.getOversamplingFactor());
        EXPECT_EQ (own.getLatencyInSamples(), reference.getLatencyInSamples());

        // Noise first; then, after a reset of both, impulses: what noise left behind must be gone.
        for (const bool impulses : { false, true })
        {
            const auto signal = makeSignal (impulses, row.channels, 6000, row.rate, (int) row.rate);
            const auto diff = compare (reference, own, signal);
            EXPECT_LE (diff.raised, tolerance) << (impulses ? "impulses" : "noise");
            EXPECT_LE (diff.output, tolerance) << (impulses ? "impulses" : "noise");
            EXPECT_EQ (diff.allocations, 0u);

            reference.reset();
            own.reset();
        }
    }
}

// The latencies the colour stages report, from the filter lengths JUCE's design formula gives at
// maximum quality: a stage with an up filter of U taps and a down filter of D taps delays by
// (U - 1 + D - 1) / 2 samples at its raised rate.
TEST (HalfBandOversampler, LatencyIsHalfTheFilterOrdersScaledToTheBaseRate)
{
    // Taps 4n + 3 with n from the design's order estimate, for (transition width, stopband dB).
    auto taps = [] (double width, double db)
    {
        const double wp = (0.5 - width) * juce::MathConstants<double>::pi;
        const int n = (int) std::ceil ((db - 18.18840664 * wp + 33.64775300) / (18.54155181 * wp - 29.13196871));
        return 4 * n + 3;
    };

    const double stageDelay[] = {
        (taps (0.05, -90.0) - 1 + taps (0.06, -75.0) - 1) / 2.0,
        (taps (0.10, -80.0) - 1 + taps (0.12, -65.0) - 1) / 2.0,
        (taps (0.10, -70.0) - 1 + taps (0.12, -55.0) - 1) / 2.0,
    };

    double expected = 0.0;

    for (size_t order = 1; order <= 3; ++order)
    {
        expected += stageDelay[order - 1] / (double) (1 << order);
        HalfBandOversampler os (2, order);
        EXPECT_DOUBLE_EQ (os.getLatencyInSamples(), expected) << "factor " << (1 << order);
    }

    // 8x: 49 + 10.5 + 4.75 base samples.
    EXPECT_DOUBLE_EQ (expected, 64.25);
}

// Designs outside the maximum-quality set (other pair counts) run the kernels that are not
// unrolled; one 2x stage of each against JUCE with the same stage added by hand.
TEST (HalfBandOversampler, StagesOfOtherLengthsMatchJuce)
{
    struct Design
    {
        float width, db;
    };

    for (const auto& d : { Design { 0.2f, -50.0f }, Design { 0.08f, -100.0f } })
    {
        SCOPED_TRACE (testing::Message() << "width " << d.width << ", " << d.db << " dB");

        JuceOversampling reference (2);
        reference.clearOversamplingStages();
        reference.addOversamplingStage (JuceOversampling::filterHalfBandFIREquiripple, d.width, d.db, d.width, d.db);
        reference.initProcessing (maxBlock);

        HalfBandStage stage (d.width, d.db, d.width, d.db);
        stage.prepare (1, maxBlock);
        EXPECT_EQ (stage.getLatencyInSamples() / 2.0, reference.getLatencyInSamples());

        const auto signal = makeSignal (false, 2, (int) maxBlock, 48000.0, 7);
        juce::AudioBuffer<double> a (signal);
        juce::dsp::AudioBlock<double> block (a);
        const auto up = reference.processSamplesUp (block);
        reference.processSamplesDown (block);

        // The same block through the stage, its frames filled and read lane by lane.
        constexpr auto lanes = HalfBandStage::lanes;
        std::vector<HalfBandStage::Frame> raised (2 * maxBlock), base (maxBlock);
        auto* in = reinterpret_cast<double*> (stage.upInput (0));

        for (size_t i = 0; i < maxBlock; ++i)
            for (size_t lane = 0; lane < lanes; ++lane)
                in[i * lanes + lane] = lane < 2 ? signal.getSample ((int) lane, (int) i) : 0.0;

        stage.processUp (0, maxBlock, raised.data());
        std::copy (raised.begin(), raised.end(), stage.downInput (0));
        stage.processDown (0, maxBlock, base.data());

        double upDiff = 0.0, downDiff = 0.0;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (size_t i = 0; i < 2 * maxBlock; ++i)
                upDiff = std::max (upDiff, std::abs (up.getSample ((int) ch, (int) i) - reinterpret_cast<const double*> (raised.data())[i * lanes + ch]));

            for (size_t i = 0; i < maxBlock; ++i)
                downDiff = std::max (downDiff, std::abs (a.getSample ((int) ch, (int) i) - reinterpret_cast<const double*> (base.data())[i * lanes + ch]));
        }

        EXPECT_LE (upDiff, tolerance);
        EXPECT_LE (downDiff, tolerance);
    }
}
