#pragma once

#include "VCFilter.h"

/** Four-pole transistor ladder with tanh-shaped stage gains; the feedback loop
    is solved exactly every sample.
*/
class TransistorLadder final : public VCFilter
{
public:
    explicit TransistorLadder (stk::Stk& context) noexcept;

    void reset() override;
    void setParameters (double cutoffHz, double resonance) override;
    float tick (float input) override;

    /** Cut-off clamp [1, 0.49 fs]. */
    static double clampCutoff (double cutoffHz, double rateHz) noexcept
    {
        return clampUpperFirst (cutoffHz, 1.0, 0.49 * rateHz);
    }

    /** Feedback k = 40/9 clamp (r, 0, 1): a little above the self-oscillation point of 4. */
    static double feedbackFor (double resonance) noexcept
    {
        return 4.444444444444445 * clampUpperFirst (resonance, 0.0, 1.0);
    }

    /** Output make-up 1 + 0.1 k. */
    static double outputGainFor (double feedback) noexcept { return 1.0 + 0.1 * feedback; }

    double getCutoff() const noexcept { return cutoff; }
    double getFeedback() const noexcept { return k; }

private:
    double xp = 0.0;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
    double k = 0.0, g = 0.0;
    double cutoff = 0.0;
};
