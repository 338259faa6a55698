#pragma once

#include "VCFilter.h"

/** Linearised four-pole diode ladder whose conductances come from the previous
    states; the coupled stage equations are solved exactly every sample.
*/
class DiodeLadder final : public VCFilter
{
public:
    explicit DiodeLadder (stk::Stk& context) noexcept;

    void reset() override;
    void setParameters (double cutoffHz, double resonance) override;
    float tick (float input) override;

    /** Cut-off clamp [70, 0.49 fs]. */
    static double clampCutoff (double cutoffHz, double rateHz) noexcept
    {
        return clampUpperFirst (cutoffHz, 70.0, 0.49 * rateHz);
    }

    /** Feedback k = 7 clamp (0.7 r, 0, 0.7) + 0.8 (0.8 as a float widened to double),
        so even r = 0 keeps some feedback.
    */
    static double feedbackFor (double resonance) noexcept
    {
        return 7.0 * clampUpperFirst (0.7 * resonance, 0.0, 0.7) + (double) 0.8f;
    }

    /** Output make-up 0.3 k + 0.5. */
    static double outputGainFor (double feedback) noexcept { return 0.3 * feedback + 0.5; }

    double getCutoff() const noexcept { return cutoff; }
    double getFeedback() const noexcept { return k; }

private:
    double xp = 0.0;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
    double k = 0.0, g = 0.0;
    double cutoff = 0.0;
};
