/*
 * Checks the filter design helpers against the long-double references in FilterTestUtils.h. Every
 * designed section, once normalised, must match its prewarped bilinear prototype across a grid of
 * sample rates, frequencies and Qs. designFrequency must clamp requests into a fixed band, and
 * assign must write normalised coefficients into existing JUCE storage without allocating.
 */
#include "AllocationCounter.h"
#include "FilterTestUtils.h"
#include "dsp/FilterDesign.h"

namespace design = vela::design;
using namespace filtertest;

namespace
{
constexpr double sampleRates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
constexpr double frequencies[] = { 2.5, 20.0, 150.0, 1000.0, 5000.0, 10000.0 };
constexpr double qs[] = { 0.3, 0.70710678118654752, 1.0, 3.3, 20.0 };
} // namespace

TEST (FilterDesign, EverySectionMatchesItsBilinearPrototype)
{
    for (double fs : sampleRates)
        for (double f : frequencies)
        {
            SCOPED_TRACE (::testing::Message() << "fs=" << fs << " f=" << f);
            EXPECT_TRUE (coefficientsMatch (normalise (design::firstOrderHighPass (f, fs)), highPass1 (f, fs)));
            EXPECT_TRUE (coefficientsMatch (normalise (design::firstOrderLowPass (f, fs)), lowPass1 (f, fs)));

            for (double q : qs)
            {
                SCOPED_TRACE (::testing::Message() << "q=" << q);
                EXPECT_TRUE (coefficientsMatch (normalise (design::highPass (f, fs, q)), highPass2 (f, fs, q)));
                EXPECT_TRUE (coefficientsMatch (normalise (design::lowPass (f, fs, q)), lowPass2 (f, fs, q)));
                EXPECT_TRUE (coefficientsMatch (normalise (design::notch (f, fs, q)), notch (f, fs, q)));
                EXPECT_TRUE (coefficientsMatch (normalise (design::bandPass (f, fs, q)), bandPass (f, fs, q)));

                // The reference centre is max(f, 2), which is f itself for every listed frequency
                // because the lowest is 2.5 Hz. A gain of 1 gives identical numerator and
                // denominator, so that case checks a flat section.
                for (double gain : { 0.3, 1.0, 2.0, 15.0 })
                    EXPECT_TRUE (coefficientsMatch (normalise (design::peak (f, fs, q, gain)), bell (std::max (f, 2.0), fs, q, gain)))
                        << "gain=" << gain;
            }
        }
}

TEST (FilterDesign, ThirdOrderButterworthSectionHasUnitQ)
{
    // The pole pair of a third-order Butterworth sits at +-60 degrees: Q = 1/(2 cos 60 deg) = 1.
    EXPECT_NEAR (design::thirdOrderButterworthQ(), 1.0, 1e-15);
}

TEST (FilterDesign, DesignFrequencyStaysBetweenOneHertzAndJustBelowNyquist)
{
    // The clamp keeps requests between 1 Hz and 0.49 fs: 20 kHz at 22.05 kHz becomes 0.49 * 22050
    // = 10804.5 Hz, while at 44.1 kHz the ceiling is 21609 Hz, so 20 kHz stays. Zero, negative and
    // NaN requests all land on 1 Hz.
    const struct { double requested, fs, expected; } cases[] = {
        { 1000.0, 44100.0, 1000.0 },
        { 20000.0, 44100.0, 20000.0 },       // the LPF maximum at 44.1 kHz is untouched
        { 22000.0, 48000.0, 22000.0 },       // ... and at 48 kHz
        { 20000.0, 22050.0, 0.49 * 22050.0 },
        { 11025.0, 22050.0, 0.49 * 22050.0 },
        { 1.0e9, 96000.0, 0.49 * 96000.0 },
        { 1.0, 48000.0, 1.0 },
        { 0.0, 48000.0, 1.0 },
        { -50.0, 48000.0, 1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (design::designFrequency (c.requested, c.fs), c.expected) << c.requested << " Hz at " << c.fs;
}

TEST (FilterDesign, AssignNormalisesInPlaceWithoutAllocating)
{
    // JUCE's six-argument constructor takes b0, b1, b2, a0, a1, a2 and stores them divided by a0,
    // so a0 = 1 gives a valid section whose storage address is recorded next.
    juce::dsp::IIR::Coefficients<double>::Ptr biquad = new juce::dsp::IIR::Coefficients<double> (0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    juce::dsp::IIR::Coefficients<double>::Ptr firstOrder = new juce::dsp::IIR::Coefficients<double> (0.0, 0.0, 1.0, 0.0);
    const double* biquadStorage = biquad->getRawCoefficients();
    const double* firstOrderStorage = firstOrder->getRawCoefficients();

    {
        AllocationCounter counter;
        design::assign (*biquad, std::array<double, 6> { 2.0, 4.0, 6.0, 2.0, 1.0, 0.5 });
        design::assign (*firstOrder, std::array<double, 4> { 3.0, -3.0, 4.0, 2.0 });
        EXPECT_EQ (counter.count(), 0u);
    }

    // Unchanged raw pointers show that assign wrote into the existing arrays instead of replacing
    // them.
    EXPECT_EQ (biquad->getRawCoefficients(), biquadStorage);
    EXPECT_EQ (firstOrder->getRawCoefficients(), firstOrderStorage);
    // Zero tolerance demands exact values. {2, 4, 6, 2, 1, 0.5} over a0 = 2 gives 1, 2, 3, 0.5,
    // 0.25, and {3, -3, 4, 2} over a0 = 4 gives 0.75, -0.75, 0.5, all exact in binary.
    EXPECT_TRUE (coefficientsMatch (normalise (*biquad), { 1.0L, 2.0L, 3.0L, 0.5L, 0.25L }, 0));
    EXPECT_TRUE (coefficientsMatch (normalise (*firstOrder), { 0.75L, -0.75L, 0.5L }, 0));
}
