/*
 * Runs the state-variable filter: setParameters turns cutoff and resonance into a1..a3, and tick
 * uses them to solve both integrators, limit the outputs and update the states.
 */
#include "SVFilter.h"

SVFilter::SVFilter (stk::Stk& context) noexcept : VCFilter (context)
{
    SVFilter::reset();
}

void SVFilter::reset()
{
    ic1 = ic2 = 0.0;
    cutoff = 0.49 * modelRate();
}

void SVFilter::setParameters (double cutoffHz, double resonance)
{
    const double fs = modelRate();
    cutoff = clampCutoff (cutoffHz, fs);
    g = prewarpedGain (cutoff, fs);
    k = dampingFor (resonance);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

float SVFilter::tick (float input)
{
    x = input;
    const double d = x - ic2;
    bp = a1 * ic1 + a2 * d;
    lp = ic2 + a2 * ic1 + a3 * d;
    bp = limit ((float) bp);
    lp = limit ((float) lp);
    // Trapezoidal update: each new state is twice the limited output minus its old value.
    ic1 = 2.0 * bp - ic1;
    ic2 = 2.0 * lp - ic2;
    return (float) lp;
}
