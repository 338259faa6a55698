#pragma once

// Independent references for the filter tests: every section is rebuilt, in long double, by the
// bilinear transform (prewarped at its own frequency) of its analog prototype, and responses are
// evaluated from the coefficients on the unit circle.

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace filtertest
{
using ld = long double;
constexpr ld pi = 3.141592653589793238462643383279502884L;

/** Normalised coefficients in JUCE's order: b0, b1, [b2,] a1[, a2]. */
using Normalised = std::vector<ld>;

/** (B0 s^2 + B1 s + B2) / (A0 s^2 + A1 s + A2), s normalised to the prewarped frequency. */
inline Normalised bilinear2 (std::array<ld, 3> num, std::array<ld, 3> den, ld frequency, ld fs)
{
    const ld k = std::tan (pi * frequency / fs);
    auto map = [k] (const std::array<ld, 3>& p) {
        return std::array<ld, 3> { p[0] + p[1] * k + p[2] * k * k, 2 * (p[2] * k * k - p[0]), p[0] - p[1] * k + p[2] * k * k };
    };
    const auto b = map (num), a = map (den);
    return { b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0] };
}

/** (B0 s + B1) / (A0 s + A1), s normalised to the prewarped frequency. */
inline Normalised bilinear1 (std::array<ld, 2> num, std::array<ld, 2> den, ld frequency, ld fs)
{
    const ld k = std::tan (pi * frequency / fs);
    const ld b0 = num[0] + num[1] * k, b1 = num[1] * k - num[0];
    const ld a0 = den[0] + den[1] * k, a1 = den[1] * k - den[0];
    return { b0 / a0, b1 / a0, a1 / a0 };
}

inline Normalised lowPass1 (ld f, ld fs) { return bilinear1 ({ 0, 1 }, { 1, 1 }, f, fs); }
inline Normalised highPass1 (ld f, ld fs) { return bilinear1 ({ 1, 0 }, { 1, 1 }, f, fs); }
inline Normalised lowPass2 (ld f, ld fs, ld q) { return bilinear2 ({ 0, 0, 1 }, { 1, 1 / q, 1 }, f, fs); }
inline Normalised highPass2 (ld f, ld fs, ld q) { return bilinear2 ({ 1, 0, 0 }, { 1, 1 / q, 1 }, f, fs); }
inline Normalised notch (ld f, ld fs, ld q) { return bilinear2 ({ 1, 0, 1 }, { 1, 1 / q, 1 }, f, fs); }
inline Normalised bandPass (ld f, ld fs, ld q) { return bilinear2 ({ 0, 1 / q, 0 }, { 1, 1 / q, 1 }, f, fs); }

/** Bell of linear gain g at its centre (the centre itself, no floor applied here). */
inline Normalised bell (ld f, ld fs, ld q, ld g)
{
    const ld a = std::sqrt (g);
    return bilinear2 ({ 1, a / q, 1 }, { 1, 1 / (a * q), 1 }, f, fs);
}

inline Normalised normalise (const std::array<double, 6>& c)
{
    return { (ld) c[0] / c[3], (ld) c[1] / c[3], (ld) c[2] / c[3], (ld) c[4] / c[3], (ld) c[5] / c[3] };
}

inline Normalised normalise (const std::array<double, 4>& c)
{
    return { (ld) c[0] / c[2], (ld) c[1] / c[2], (ld) c[3] / c[2] };
}

inline Normalised normalise (const juce::dsp::IIR::Coefficients<double>& c)
{
    Normalised out;
    for (auto v : c.coefficients)
        out.push_back ((ld) v);
    return out;
}

/** Compares coefficient sets to a relative precision (absolute near zero). */
inline ::testing::AssertionResult coefficientsMatch (const Normalised& actual, const Normalised& expected, ld tolerance = 1e-11L)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "order differs: " << actual.size() << " vs " << expected.size();

    for (size_t i = 0; i < actual.size(); ++i)
        if (! (std::abs (actual[i] - expected[i]) <= tolerance * std::max ((ld) 1, std::abs (expected[i]))))
            return ::testing::AssertionFailure() << "coefficient " << i << ": " << (double) actual[i] << " vs " << (double) expected[i];

    return ::testing::AssertionSuccess();
}

/** Gain in dB of a normalised section at frequency f. */
inline ld gainDb (const Normalised& c, ld f, ld fs)
{
    const std::complex<ld> zInv = std::polar ((ld) 1, -2 * pi * f / fs);
    const size_t order = (c.size() - 1) / 2;
    std::complex<ld> num = 0, den = 1, zPow = 1;

    for (size_t i = 0; i <= order; ++i)
    {
        num += c[i] * zPow;
        if (i > 0)
            den += c[order + i] * zPow;
        zPow *= zInv;
    }

    return 20 * std::log10 (std::abs (num / den));
}

/** True when every pole of the normalised section lies strictly inside the unit circle. */
inline bool isStable (const Normalised& c)
{
    if (c.size() == 3)
        return std::abs (c[2]) < 1;

    const ld a1 = c[3], a2 = c[4];
    return std::abs (a2) < 1 && std::abs (a1) < 1 + a2;
}

inline bool allFinite (const Normalised& c)
{
    for (auto v : c)
        if (! std::isfinite ((double) v))
            return false;
    return true;
}

/** Steady-state gain in dB of a running processor for a sine at f: feeds `seconds` of signal in
    blocks and measures the last tenth by projection on sine and cosine over whole periods. */
template <typename Process>
double measuredGainDb (Process&& process, int numChannels, double f, double fs, int periodSamples, int blockSize = 512)
{
    const int total = (int) fs;                         // one second
    const int window = (total / 10 / periodSamples) * periodSamples;
    juce::AudioBuffer<double> buffer (numChannels, blockSize);
    double sinSum = 0, cosSum = 0;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), numChannels, 0, n);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, std::sin (2 * juce::MathConstants<double>::pi * f * (start + i) / fs));

        process (view);

        for (int i = 0; i < n; ++i)
        {
            const int k = start + i;
            if (k >= total - window)
            {
                const double phase = 2 * juce::MathConstants<double>::pi * f * k / fs;
                sinSum += view.getSample (0, i) * std::sin (phase);
                cosSum += view.getSample (0, i) * std::cos (phase);
            }
        }
    }

    const double amplitude = 2.0 / window * std::sqrt (sinSum * sinSum + cosSum * cosSum);
    return 20 * std::log10 (amplitude);
}
} // namespace filtertest
