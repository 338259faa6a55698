#include "dsp/NotchPeakQTable.h"
#include "ProcessorRig.h"

#include <gtest/gtest.h>

using vela::test::ProcessorRig;
using P = VelaProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr int fftOrder = 15;
constexpr int fftSize = 1 << fftOrder;

/** Magnitude of the wet path's answer to a quiet impulse, per FFT bin, with N/P1 set up as given
    (or off). The HPF and LPF are off, so the notch/peak is the only filter. */
std::vector<double> wetResponse (std::vector<std::pair<const juce::String*, float>> notchPeak)
{
    notchPeak.insert (notchPeak.end(), {{&P::paramMixKnob, 0.0f}, {&P::pHpfAvtBtn, 0.0f}, {&P::paramHighcutOnOffButton, 0.0f}});
    ProcessorRig rig (rate, 512, notchPeak);

    const int settle = (int) rate;
    juce::AudioBuffer<float> audio (4, settle + fftSize);
    audio.clear();
    audio.setSample (0, settle, 0.01f); // -40 dBFS keeps the saturating stages linear
    rig.process (audio, 0, audio.getNumSamples());

    std::vector<float> fft ((size_t) fftSize * 2, 0.0f);
    std::copy (audio.getReadPointer (0, settle), audio.getReadPointer (0, settle) + fftSize, fft.begin());
    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (fft.data());
    return {fft.begin(), fft.begin() + fftSize / 2};
}

double hzOfBin (double bin) { return bin * rate / fftSize; }

/** The frequencies either side of `centre` (Hz) where the magnitude crosses `level`, interpolated
    between bins. */
std::pair<double, double> crossings (const std::vector<double>& magnitude, double centre, double level)
{
    const int c = juce::roundToInt (centre * fftSize / rate);
    auto crossingFrom = [&] (int step)
    {
        const bool above = magnitude[(size_t) c] > level;

        for (int k = c; k + step > 0 && k + step < (int) magnitude.size(); k += step)
            if ((magnitude[(size_t) (k + step)] > level) != above)
            {
                const double a = magnitude[(size_t) k], b = magnitude[(size_t) (k + step)];
                return hzOfBin (k + step * (level - a) / (b - a));
            }

        return 0.0;
    };

    return {crossingFrom (-1), crossingFrom (1)};
}
} // namespace

// Each notch/peak curve has a Q: its width at 1 kHz is 1 kHz / Q, measured as a band-pass's and a
// notch's -3 dB width and a bell's width at half its dB gain. The Q's are those the curves are
// named with for the neighbouring filter's slope ("12dB", "24dB", "18dB") and the peak type;
// "Mu" halves a peak's Q.
TEST (NotchPeakQ, MeasuredWidthOfTheNamedCurves)
{
    enum Shape
    {
        notch,
        bandPass,
        bell
    };
    const struct
    {
        const char* name;
        float curve, slope, peakType, mu;
        Shape shape;
        double q;
    } cases[] = {
        {"Notch-3, 12dB, BP", 0, 0, 0, 0, notch, 8.0},
        {"Notch-2, 18dB, BP", 1, 2, 0, 0, notch, 11.54},
        {"Notch-1, 24dB, Bell", 2, 1, 1, 0, notch, 1.111},
        {"Notch-3, 24dB, Bell", 0, 1, 1, 1, notch, 4.783}, // Mu leaves notches alone
        {"Peak-1, 12dB, BP", 3, 0, 0, 0, bandPass, 0.9},
        {"Peak-3, 24dB, BP", 5, 1, 0, 0, bandPass, 15.0},
        {"Peak-2, 24dB, BP, Mu", 4, 1, 0, 1, bandPass, 3.3},
        {"Peak-2, 18dB, Bell", 4, 2, 1, 0, bell, 5.0},
        {"Peak-3, 12dB, Bell", 5, 0, 1, 0, bell, 8.5},
    };

    constexpr double centre = 1000.0;
    const auto flat = wetResponse ({}); // the wet path without the notch/peak

    for (const auto& c : cases)
    {
        const auto filtered = wetResponse ({{&P::paramRangeInOutOneSlider, 1.0f}, {&P::paramNotchPeakOne, (float) centre}, {&P::paramNotchPeakOneState, c.curve}, {&P::pHpfSlopeSldr, c.slope}, {&P::paramPeakTypeOneButton, c.peakType}, {&P::paramMuButton, c.mu}});
        std::vector<double> gain (filtered.size());

        // A three-bin median: lines far below the signal (around -150 dBFS) at harmonics of the
        // block rate would otherwise make a crossing of their own.
        for (size_t k = 2; k + 1 < gain.size(); ++k)
        {
            double r[3] = {filtered[k - 1] / flat[k - 1], filtered[k] / flat[k], filtered[k + 1] / flat[k + 1]};
            std::sort (std::begin (r), std::end (r));
            gain[k] = r[1];
        }

        const double peak = gain[(size_t) juce::roundToInt (centre * fftSize / rate)];
        const double level = c.shape == notch ? std::sqrt (0.5) : (c.shape == bandPass ? peak * std::sqrt (0.5) : std::sqrt (peak));

        if (c.shape == bell)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (peak), 6.02, 0.1) << c.name;
        else if (c.shape == bandPass)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (peak), 0.0, 0.1) << c.name;
        else
            EXPECT_LT (juce::Decibels::gainToDecibels (peak), -30.0) << c.name;

        const auto [low, high] = crossings (gain, centre, level);
        ASSERT_GT (low, 0.0) << c.name;
        ASSERT_GT (high, 0.0) << c.name;
        EXPECT_NEAR (centre / (high - low), c.q, c.q * 0.02) << c.name << ": " << low << " to " << high << " Hz";
    }
}

TEST (NotchPeakQTable, OutOfRangeCurveOrSlopeGivesNothing)
{
    for (auto [curve, slope] : { std::pair { -1, 0 }, { 6, 0 }, { 0, -1 }, { 0, 3 } })
        EXPECT_FALSE (vela::notchPeakQ (curve, slope, 1).has_value()) << curve << "/" << slope;
}
