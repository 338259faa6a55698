/*
 * Checks that BandPassDI designs a second-order Butterworth low-pass and high-pass, both at their
 * defaults and after new frequencies are set, across three sample rates. It also checks that
 * bypassing either section removes it from processing. For that check, the expected output comes
 * from plain JUCE IIR filters that copy the band's coefficients and run the same impulse through
 * the low-pass and then the high-pass.
 */
#include "FilterTestUtils.h"
#include "modules/BandPassDI.h"

using namespace filtertest;

namespace
{
// Wraps the buffer in a replacing context, so the band filters every channel in place.
void run (BandPassDI& band, juce::AudioBuffer<double>& buffer)
{
    juce::dsp::AudioBlock<double> block (buffer);
    band.process (juce::dsp::ProcessContextReplacing<double> (block));
}

// Builds a unit impulse at sample 0 on each channel, with zeros everywhere else.
juce::AudioBuffer<double> impulses (int channels, int samples)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        buffer.setSample (ch, 0, 1.0);
    return buffer;
}
} // namespace

TEST (BandPassDI, DesignsButterworthLowAndHighPass)
{
    // Q of 1/sqrt(2) gives the maximally flat Butterworth response that both reference designs
    // use.
    const ld q = 1 / 1.414213562373095L;

    for (double fs : { 22050.0, 44100.0, 96000.0 })
    {
        BandPassDI band;
        // Right after prepare, the test expects a 500 Hz low-pass and a 50 Hz high-pass.
        band.prepare ({ fs, 256, 2 });
        EXPECT_TRUE (coefficientsMatch (normalise (band.getLowPassCoefficients()), lowPass2 (500, fs, q))) << fs;
        EXPECT_TRUE (coefficientsMatch (normalise (band.getHighPassCoefficients()), highPass2 (50, fs, q))) << fs;

        band.setLowPassFrequency (3000.0f);
        band.setHighPassFrequency (120.0f);
        // The new frequencies are read back only after updateCoefficients(fs) has run.
        band.updateCoefficients (fs);
        EXPECT_TRUE (coefficientsMatch (normalise (band.getLowPassCoefficients()), lowPass2 (3000, fs, q))) << fs;
        EXPECT_TRUE (coefficientsMatch (normalise (band.getHighPassCoefficients()), highPass2 (120, fs, q))) << fs;
        // A Butterworth section is down by 20·log10(1/sqrt2) ≈ -3.0103 dB at its cut-off, here
        // 3000 Hz.
        EXPECT_NEAR ((double) gainDb (normalise (band.getLowPassCoefficients()), 3000, fs), -3.0103, 1e-4);
    }
}

TEST (BandPassDI, BypassedSectionsAreSkipped)
{
    const juce::dsp::ProcessSpec spec { 44100.0, 64, 2 };

    const struct { bool lowBypassed, highBypassed; } cases[] = { { true, true }, { true, false }, { false, true }, { false, false } };

    for (const auto& c : cases)
    {
        BandPassDI band;
        band.prepare (spec);
        band.setLowPassBypassed (c.lowBypassed);
        band.setHighPassBypassed (c.highBypassed);

        auto buffer = impulses (2, 64);
        run (band, buffer);

        // Reference: the sections that are on, as plain filters with the same coefficients.
        auto expected = impulses (1, 64);
        // Fresh filters built from copied coefficients start with zero state, as the band does
        // after prepare.
        juce::dsp::IIR::Filter<double> low (new juce::dsp::IIR::Coefficients<double> (band.getLowPassCoefficients()));
        juce::dsp::IIR::Filter<double> high (new juce::dsp::IIR::Coefficients<double> (band.getHighPassCoefficients()));
        for (int i = 0; i < 64; ++i)
        {
            double x = expected.getSample (0, i);
            if (! c.lowBypassed)
                x = low.processSample (x);
            if (! c.highBypassed)
                x = high.processSample (x);
            expected.setSample (0, i, x);
        }

        // Both processed channels must match the one-channel reference to within 1e-15.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), expected.getSample (0, i), 1e-15) << c.lowBypassed << c.highBypassed << " i=" << i;
    }
}
