#pragma once

#include "Stk.h"

#include <cmath>

/** A virtual-analog filter model: one channel, one sample per tick.

    The caller calls setParameters() before tick() whenever the parameters may
    have changed. Models read the rate from their context when they need it and
    are not registered as clients.
*/
class VCFilter : public stk::DSPClient
{
public:
    explicit VCFilter (stk::Stk& context) noexcept : stk::DSPClient (context) {}
    ~VCFilter() override = default;

    /** Zeroes the states and sets the cut-off to 0.49 of the rate. */
    virtual void reset() = 0;

    /** Clamps and stores the cut-off in Hz and maps the resonance (0..1). */
    virtual void setParameters (double cutoffHz, double resonance) = 0;

    /** Runs one sample and returns the low-pass output. */
    virtual float tick (float input) = 0;

    /** High-pass, band-pass and notch taps of the last tick; 0 where a model has none. */
    virtual float highpass() const { return 0.0f; }
    virtual float bandpass() const { return 0.0f; }
    virtual float notchpass() const { return 0.0f; }

    /** Rational approximation of tanh(v)/v, exact at 0 and 1/15 for large |v|. */
    static double tanhRatio (double v) noexcept
    {
        const double v2 = v * v;
        return ((v2 + 105.0) * v2 + 945.0) / ((15.0 * v2 + 420.0) * v2 + 945.0);
    }

    /** tanhRatio() made to saturate: beyond |v| = 3 the rational form tends to 1/15
        instead of 0, so v T(v) would grow without bound; there v T(v) is held at its
        value at 3 (0.9955, where tanh(3) = 0.9951).
    */
    static double saturatingTanhRatio (double v) noexcept
    {
        constexpr double edge = 3.0, edgeValue = 3.0 * 1971.0 / 5940.0; // 3 T(3)
        const double magnitude = std::abs (v);
        return magnitude <= edge ? tanhRatio (v) : edgeValue / magnitude;
    }

    /** Soft limit to +-8: 8 tanh(v/8) in single precision. */
    static float limit (float v) noexcept { return 8.0f * std::tanh (v / 8.0f); }

    /** Bilinear prewarped integrator gain tan(pi fc / fs). */
    static double prewarpedGain (double cutoffHz, double rateHz) noexcept
    {
        return std::tan (3.14159265358979323846 * cutoffHz / rateHz);
    }

    /** Clamp that tests the upper bound first, as every model does. */
    template <typename T>
    static T clampUpperFirst (T value, T lower, T upper) noexcept
    {
        return value > upper ? upper : (value < lower ? lower : value);
    }

protected:
    /** The context's rate rounded to single precision and widened back. */
    double modelRate() const noexcept { return (double) (float) stk.getSampleRate(); }
};
