/*
 * Pure coefficient builders. Most of them prewarp the frequency with tan(pi f / fs) or its
 * reciprocal and return un-normalised bilinear sections, while peak works from the angular
 * frequency. limit and designFrequency keep those tangents away from their poles.
 */
#include "FilterDesign.h"

#include <cmath>

namespace vela::design
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
} // namespace

FirstOrder firstOrderHighPass (double frequencyHz, double sampleRate) noexcept
{
    const double n = std::tan (pi * frequencyHz / sampleRate);
    // At f = fs/4, n = 1, giving {1, -1, 2, 0}: a gain of 1 at Nyquist and 0 at DC.
    return { 1.0, -1.0, n + 1.0, n - 1.0 };
}

FirstOrder firstOrderLowPass (double frequencyHz, double sampleRate) noexcept
{
    const double n = std::tan (pi * frequencyHz / sampleRate);
    return { n, n, n + 1.0, n - 1.0 };
}

Biquad highPass (double frequencyHz, double sampleRate, double q) noexcept
{
    const double n = std::tan (pi * frequencyHz / sampleRate);
    const double n2 = n * n;
    const double c = 1.0 / (1.0 + n / q + n2);
    return { c, -2.0 * c, c, 1.0, 2.0 * c * (n2 - 1.0), c * (1.0 - n / q + n2) };
}

Biquad lowPass (double frequencyHz, double sampleRate, double q) noexcept
{
    // The low-pass, notch and band-pass use the reciprocal tangent, so their a1 is the mirror of
    // the high-pass's 2c(n² - 1).
    const double n = 1.0 / std::tan (pi * frequencyHz / sampleRate);
    const double n2 = n * n;
    const double c = 1.0 / (1.0 + n / q + n2);
    return { c, 2.0 * c, c, 1.0, 2.0 * c * (1.0 - n2), c * (1.0 - n / q + n2) };
}

Biquad notch (double frequencyHz, double sampleRate, double q) noexcept
{
    const double n = 1.0 / std::tan (pi * frequencyHz / sampleRate);
    const double n2 = n * n;
    const double c = 1.0 / (1.0 + n / q + n2);
    const double b0 = c * (1.0 + n2);
    const double b1 = 2.0 * c * (1.0 - n2);
    return { b0, b1, b0, 1.0, b1, c * (1.0 - n / q + n2) };
}

Biquad bandPass (double frequencyHz, double sampleRate, double q) noexcept
{
    const double n = 1.0 / std::tan (pi * frequencyHz / sampleRate);
    const double n2 = n * n;
    const double c = 1.0 / (1.0 + n / q + n2);
    return { c * n / q, 0.0, -c * n / q, 1.0, 2.0 * c * (1.0 - n2), c * (1.0 - n / q + n2) };
}

Biquad peak (double frequencyHz, double sampleRate, double q, double gainFactor) noexcept
{
    // A gain factor of 4 gives a = 2; the alpha terms scale by a above and 1/a below, so the gain
    // at the centre is a squared, 4.
    const double a = std::sqrt (std::max (0.0, gainFactor));
    const double omega = 2.0 * pi * std::max (frequencyHz, 2.0) / sampleRate;
    const double alpha = std::sin (omega) / (2.0 * q);
    const double c2 = -2.0 * std::cos (omega);
    return { 1.0 + alpha * a, c2, 1.0 - alpha * a, 1.0 + alpha / a, c2, 1.0 - alpha / a };
}

// cos(pi/3) is 0.5, so this Q comes out as 1, up to rounding.
double thirdOrderButterworthQ() noexcept
{
    // Pole pair of the third-order Butterworth at +-60 degrees from the negative real axis.
    return 1.0 / (2.0 * std::cos (pi / 3.0));
}

double designFrequency (double frequencyHz, double sampleRate) noexcept
{
    // At 44.1 kHz the ceiling is 21609 Hz, so a 22 kHz request is designed there.
    return limit (frequencyHz, minimumFrequencyHz, maximumFrequencyRatio * sampleRate);
}

double limit (double value, double lowest, double highest) noexcept
{
    // The negated >= sends NaN, which fails every comparison, to the lowest value.
    if (! (value >= lowest))
        return lowest;

    return value > highest ? highest : value;
}
} // namespace vela::design
