/*
 * Models a four-stage nonlinear ladder. Each one-pole stage has its gain scaled by stageGain of
 * its own state, and each state moves by 2g times the stage's input minus its output. The loop
 * closes through tanh of an open-loop estimate of the last stage. setParameters turns cutoff and
 * resonance into g and k, which tick() then uses on every sample.
 */
#include "OTACascade.h"

namespace
{
// Stage gain between 0.8 and 1; the offset of 2 makes it asymmetric around a silent state.
inline double stageGain (double state) noexcept
{
    const float t = (float) (state + 2.0);
    const float t2 = t * t;
    // A state of 0 gives t = 2 and a gain of 1 - 0.2·4/5 = 0.84. A state of -2 gives 1, and large
    // magnitudes approach 0.8.
    return (double) (1.0f - 0.2f * t2 / (t2 + 1.0f));
}
} // namespace

OTACascade::OTACascade (stk::Stk& context) noexcept : VCFilter (context)
{
    OTACascade::reset();
}

void OTACascade::reset()
{
    s1 = s2 = s3 = s4 = 0.0;
    // With g at zero, every stage output is zero, so tick() returns silence until setParameters
    // runs.
    k = g = 0.0;
    cutoff = 0.49 * modelRate();
}

void OTACascade::setParameters (double cutoffHz, double resonance)
{
    const double fs = modelRate();
    cutoff = clampCutoff (cutoffHz, fs);
    g = prewarpedGain (cutoff, fs);
    k = feedbackFor (resonance, resonanceScale);
}

float OTACascade::tick (float input)
{
    const double x = input;
    const double G1 = stageGain (s1), G2 = stageGain (s2), G3 = stageGain (s3), G4 = stageGain (s4);
    const double b1 = 1.0 / (1.0 + g * G1), b2 = 1.0 / (1.0 + g * G2);
    const double b3 = 1.0 / (1.0 + g * G3), b4 = 1.0 / (1.0 + g * G4);
    const double alpha = (g * G1 * b1) * (g * G2 * b2) * (g * G3 * b3) * (g * G4 * b4);

    // Open-loop estimate of the last stage, used for the saturated feedback.
    const double t3 = G3 * b3 * b4;
    const double t2 = G2 * b2 * t3;
    const double t1 = G1 * b1 * t2;
    const double S = g * g * g * g * t1 * x + g * g * g * t1 * s1 + g * g * t2 * s2 + g * t3 * s3 + b4 * s4;

    // The saturated feedback is divided by 1 + k·alpha, where alpha is the product of all four
    // stage gains.
    const double u = x - std::tanh (k * S) / (1.0 + k * alpha);
    const double y1 = (g * u + s1) * G1 * b1;
    const double y2 = (g * y1 + s2) * G2 * b2;
    const double y3 = (g * y2 + s3) * G3 * b3;
    const double y4 = (g * y3 + s4) * G4 * b4;

    const double twoG = 2.0 * g;
    s1 += twoG * (u - y1);
    s2 += twoG * (y1 - y2);
    s3 += twoG * (y2 - y3);
    s4 += twoG * (y3 - y4);

    return (float) (outputGainFor (k, resonanceScale) * y4);
}
