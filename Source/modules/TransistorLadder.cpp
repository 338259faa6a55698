#include "TransistorLadder.h"

TransistorLadder::TransistorLadder (stk::Stk& context) noexcept : VCFilter (context)
{
    TransistorLadder::reset();
}

void TransistorLadder::reset()
{
    xp = 0.0;
    s1 = s2 = s3 = s4 = 0.0;
    k = g = 0.0;
    cutoff = 0.49 * modelRate();
}

void TransistorLadder::setParameters (double cutoffHz, double resonance)
{
    const double fs = modelRate();
    cutoff = clampCutoff (cutoffHz, fs);
    g = prewarpedGain (cutoff, fs);
    k = feedbackFor (resonance);
}

float TransistorLadder::tick (float input)
{
    const double x = input;
    const double xm = 0.5 * (xp + x);
    xp = x;

    // With feedback above 4 the loop must saturate to stay bounded; the plain rational
    // ratio turns linear again for large levels and lets loud input run away.
    const double T0 = saturatingTanhRatio (xm - k * s4);
    const double T1 = saturatingTanhRatio (s1), T2 = saturatingTanhRatio (s2);
    const double T3 = saturatingTanhRatio (s3), T4 = saturatingTanhRatio (s4);
    const double b1 = 1.0 / (1.0 + g * T1), b2 = 1.0 / (1.0 + g * T2);
    const double b3 = 1.0 / (1.0 + g * T3), b4 = 1.0 / (1.0 + g * T4);

    // Y = (Gamma x + S) / (1 + k Gamma) closes the loop through the four stages.
    const double gamma = (g * T0 * b1) * (g * T1 * b2) * (g * T2 * b3) * (g * T3 * b4);
    const double w3 = g * T3 * b3 * b4;
    const double w2 = g * T2 * b2 * w3;
    const double w1 = g * T1 * b1 * w2;
    const double S = b4 * s4 + w3 * s3 + w2 * s2 + w1 * s1;
    const double Y = (gamma * x + S) / (1.0 + k * gamma);

    const double u = (x - k * Y) * T0;
    const double y1 = (g * u + s1) * b1 * T1;
    const double y2 = (g * y1 + s2) * b2 * T2;
    const double y3 = (g * y2 + s3) * b3 * T3;

    const double twoG = 2.0 * g;
    s1 += twoG * (u - y1);
    s2 += twoG * (y1 - y2);
    s3 += twoG * (y2 - y3);
    s4 += twoG * (y3 - T4 * Y);

    return (float) (outputGainFor (k) * Y);
}
