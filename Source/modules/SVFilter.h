#pragma once

#include "VCFilter.h"

/** Trapezoidal state-variable filter with soft-limited band and low outputs,
    in double precision. Low-pass from tick(); high, band and notch taps.
*/
class SVFilter final : public VCFilter
{
public:
    explicit SVFilter (stk::Stk& context) noexcept;

    void reset() override;
    void setParameters (double cutoffHz, double resonance) override;
    float tick (float input) override;

    float highpass() const override { return (float) (x - k * bp - lp); }
    float bandpass() const override { return (float) bp; }
    float notchpass() const override { return (float) (x - k * bp); }

    /** Cut-off clamp [20, 0.49 fs]. */
    static double clampCutoff (double cutoffHz, double rateHz) noexcept
    {
        return clampUpperFirst (cutoffHz, 20.0, 0.49 * rateHz);
    }

    /** Damping k = 2 - 2 r, not clamped: r = 0 gives Q = 1/k = 0.5, r = 1 no damping. */
    static double dampingFor (double resonance) noexcept { return 2.0 - 2.0 * resonance; }

    double getCutoff() const noexcept { return cutoff; }
    double getFeedback() const noexcept { return k; }

private:
    double cutoff = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
    double g = 0.0, k = 0.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double x = 0.0, bp = 0.0, lp = 0.0;
};
