#include "DiodeLadder.h"

namespace
{
// Coupling between diode stages (1/1.836) and the load on the last one (1/5.508).
constexpr double c1 = 0.5446623093681917;
constexpr double c2 = 0.18155410312273057;
} // namespace

DiodeLadder::DiodeLadder (stk::Stk& context) noexcept : VCFilter (context)
{
    DiodeLadder::reset();
}

void DiodeLadder::reset()
{
    xp = 0.0;
    s1 = s2 = s3 = s4 = 0.0;
    k = g = 0.0;
    cutoff = 0.49 * modelRate();
}

void DiodeLadder::setParameters (double cutoffHz, double resonance)
{
    const double fs = modelRate();
    cutoff = clampCutoff (cutoffHz, fs);
    g = prewarpedGain (cutoff, fs);
    k = feedbackFor (resonance);
}

float DiodeLadder::tick (float input)
{
    const double x = input;
    const double xm = 0.5 * (xp + x);

    const double a0 = g * tanhRatio (xm - k * s4);
    const double b1 = c1 * g * tanhRatio (c1 * (s2 - s1));
    const double b2 = c1 * g * tanhRatio (c1 * (s3 - s2));
    const double b3 = c1 * g * tanhRatio (c1 * (s4 - s3));
    const double b4 = c2 * g * tanhRatio (c2 * s4);

    // The stage equations
    //   y1 = s1 + a0 (x - k y4) - b1 (y1 - y2)
    //   y2 = s2 + b1 (y1 - y2) - b2 (y2 - y3)
    //   y3 = s3 + b2 (y2 - y3) - b3 (y3 - y4)
    //   y4 = s4 + b3 (y3 - y4) - b4 y4
    // are tridiagonal plus the feedback column. Eliminating downwards keeps every
    // divisor at 1 or more, so small g (low cut-offs) loses no precision.
    const double d1 = 1.0 + b1;
    const double p1 = (s1 + a0 * x) / d1, q1 = b1 / d1, r1 = -a0 * k / d1;    // y1 = p1 + q1 y2 + r1 y4

    const double d2 = 1.0 + b1 + b2 - b1 * q1;
    const double p2 = (s2 + b1 * p1) / d2, q2 = b2 / d2, r2 = b1 * r1 / d2;   // y2 = p2 + q2 y3 + r2 y4

    const double d3 = 1.0 + b2 + b3 - b2 * q2;
    const double p3 = (s3 + b2 * p2) / d3, r3 = (b2 * r2 + b3) / d3;          // y3 = p3 + r3 y4

    const double y4 = (s4 + b3 * p3) / (1.0 + b3 + b4 - b3 * r3);
    const double y3 = p3 + r3 * y4;
    const double y2 = p2 + q2 * y3 + r2 * y4;
    const double y1 = p1 + q1 * y2 + r1 * y4;

    s1 = 2.0 * y1 - s1;
    s2 = 2.0 * y2 - s2;
    s3 = 2.0 * y3 - s3;
    s4 = 2.0 * y4 - s4;
    xp = x;

    return (float) (outputGainFor (k) * y4);
}
