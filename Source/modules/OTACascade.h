#pragma once

#include "VCFilter.h"

/** Four one-pole OTA stages with level-dependent gain and a tanh-limited
    feedback loop, in double precision.
*/
class OTACascade final : public VCFilter
{
public:
    explicit OTACascade (stk::Stk& context) noexcept;

    void reset() override;
    void setParameters (double cutoffHz, double resonance) override;
    float tick (float input) override;

    /** Cut-off clamp [1, 0.35 fs]: the stage gains run away closer to Nyquist. */
    static double clampCutoff (double cutoffHz, double rateHz) noexcept
    {
        return clampUpperFirst (cutoffHz, 1.0, 0.35 * rateHz);
    }

    /** Feedback k = scale * clamp (0.9 r, 0, 0.9). */
    static double feedbackFor (double resonance, double scale) noexcept
    {
        return scale * clampUpperFirst (0.9 * resonance, 0.0, 0.9);
    }

    /** Output make-up 1 + 0.5 k / scale. */
    static double outputGainFor (double feedback, double scale) noexcept { return 1.0 + 0.5 * feedback / scale; }

    double getCutoff() const noexcept { return cutoff; }
    double getFeedback() const noexcept { return k; }
    double getResonanceScale() const noexcept { return resonanceScale; }

private:
    double resonanceScale = 4.0;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
    double k = 0.0, g = 0.0;
    double cutoff = 0.0;
};
