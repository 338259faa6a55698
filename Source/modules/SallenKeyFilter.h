#pragma once

#include "VCFilter.h"

/** Two-pole Sallen-Key low-pass with soft-limited states, in single precision. */
class SallenKeyFilter final : public VCFilter
{
public:
    explicit SallenKeyFilter (stk::Stk& context) noexcept;

    void reset() override;
    void setParameters (double cutoffHz, double resonance) override;
    float tick (float input) override;

    /** Cut-off clamp [20, 0.49 fs], in single precision. */
    static float clampCutoff (double cutoffHz, double rateHz) noexcept;

    /** Feedback K = 2 r, not clamped. */
    static float feedbackFor (double resonance) noexcept { return (float) (2.0 * resonance); }

    /** The clamped cut-off in Hz. */
    float getCutoff() const noexcept { return cutoff; }

    /** The feedback K of the last setParameters(). */
    float getFeedback() const noexcept { return K; }

    /** Integrator state 0 or 1; both are soft-limited to +-8. */
    float getState (int index) const noexcept { return index == 0 ? s1 : s2; }

private:
    float cutoff = 0.0f;
    // The arguments the coefficients were last worked out from: a held cutoff costs nothing.
    double designedCutoffHz = -1.0, designedResonance = -1.0, designedRate = -1.0;
    float s1 = 0.0f, s2 = 0.0f;
    float g = 0.0f;
    float K = 0.0f;
    float d = 0.0f;
    float c40 = 0.0f, c44 = 0.0f, c48 = 0.0f, c52 = 0.0f, c56 = 0.0f;
    float x = 0.0f, p = 0.0f, y = 0.0f;
};
