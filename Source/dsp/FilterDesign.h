#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Coefficient maths of the bilinear-transform sections used by the filter bank and the
    biquad helpers. Pure functions; the results use the layout of
    juce::dsp::IIR::ArrayCoefficients: (b0, b1, b2, a0, a1, a2), not normalised.
*/
namespace vela::design
{
/** Un-normalised biquad: b0, b1, b2, a0, a1, a2. */
using Biquad = std::array<double, 6>;

/** Un-normalised first-order section: b0, b1, a0, a1. */
using FirstOrder = std::array<double, 4>;

/** First-order high-pass at frequencyHz (b = 1, -1). */
FirstOrder firstOrderHighPass (double frequencyHz, double sampleRate) noexcept;

/** First-order low-pass at frequencyHz (b = n, n with n = tan(pi f / fs)). */
FirstOrder firstOrderLowPass (double frequencyHz, double sampleRate) noexcept;

/** Second-order high-pass; -3 dB at frequencyHz when q = 1/sqrt(2). */
Biquad highPass (double frequencyHz, double sampleRate, double q) noexcept;

/** Second-order low-pass; -3 dB at frequencyHz when q = 1/sqrt(2). */
Biquad lowPass (double frequencyHz, double sampleRate, double q) noexcept;

/** Notch with a zero on the unit circle at frequencyHz. */
Biquad notch (double frequencyHz, double sampleRate, double q) noexcept;

/** Band-pass, 0 dB at frequencyHz. */
Biquad bandPass (double frequencyHz, double sampleRate, double q) noexcept;

/** Bell of the given linear gain factor at its centre. The centre is raised to at least 2 Hz;
    gainFactor must be positive. */
Biquad peak (double frequencyHz, double sampleRate, double q, double gainFactor) noexcept;

/** Q of the second-order section of a third-order Butterworth: 1 / (2 cos(pi/3)). */
double thirdOrderButterworthQ() noexcept;

// tan(pi f / fs) has a pole at fs/2, so the filter bank and the DI band are designed no higher
// than this fraction of the sample rate. The callers' limits stay below it at 44.1 kHz and above
// (the highest, 22 kHz at 48 kHz, is 0.458 fs); at lower rates the LPF and the notch/peaks
// settle here instead of blowing up.
constexpr double maximumFrequencyRatio = 0.49;

// 1/tan(0) is infinite, so a frequency at or below 0 Hz (or NaN) is designed here instead.
constexpr double minimumFrequencyHz = 1.0;

/** The frequency a design is actually made at: frequencyHz limited to
    [minimumFrequencyHz, maximumFrequencyRatio * sampleRate]. */
double designFrequency (double frequencyHz, double sampleRate) noexcept;

/** value limited to [lowest, highest]; NaN becomes lowest. */
double limit (double value, double lowest, double highest) noexcept;

/** Normalises by a0 and writes into an existing coefficient object of the same order,
    so every filter sharing it sees the new values at its next sample. Never allocates. */
template <size_t Num>
void assign (juce::dsp::IIR::Coefficients<double>& target, const std::array<double, Num>& values) noexcept
{
    static_assert (Num == 4 || Num == 6, "first-order or biquad designs only");
    constexpr size_t a0Index = Num / 2;

    // An order change would make the filters reallocate their state on the audio thread.
    jassert ((size_t) target.coefficients.size() == Num - 1);

    if ((size_t) target.coefficients.size() != Num - 1)
        return;

    const double a0Inverse = 1.0 / values[a0Index];
    double* raw = target.getRawCoefficients();

    for (size_t i = 0, j = 0; i < Num; ++i)
        if (i != a0Index)
            raw[j++] = values[i] * a0Inverse;
}
} // namespace vela::design
