/*
 * Runs the Sallen-Key low-pass: setParameters caches its arguments and derives the g-based
 * coefficients, and tick uses them with the two soft-limited states s1 and s2, returning y.
 */
#include "SallenKeyFilter.h"

SallenKeyFilter::SallenKeyFilter (stk::Stk& context) noexcept : VCFilter (context)
{
    SallenKeyFilter::reset();
}

void SallenKeyFilter::reset()
{
    s1 = s2 = 0.0f;
    cutoff = (float) (0.49 * modelRate());
    designedCutoffHz = -1.0; // the next setParameters works everything out again
}

float SallenKeyFilter::clampCutoff (double cutoffHz, double rateHz) noexcept
{
    return clampUpperFirst ((float) cutoffHz, 20.0f, (float) (0.49 * rateHz));
}

void SallenKeyFilter::setParameters (double cutoffHz, double resonance)
{
    const double fs = modelRate();

    // Only an exact repeat of all three arguments skips the design; they are stored together just
    // below.
    if (cutoffHz == designedCutoffHz && resonance == designedResonance && fs == designedRate)
        return;

    designedCutoffHz = cutoffHz;
    designedResonance = resonance;
    designedRate = fs;
    cutoff = clampCutoff (cutoffHz, fs);
    g = (float) prewarpedGain (cutoff, fs);
    K = feedbackFor (resonance);

    const float onePlusG = 1.0f + g;
    // With g = 1 and K = 2 (resonance 1), d = 1 / (4 - 2) = 0.5.
    d = 1.0f / (onePlusG * onePlusG - K * g);
    c40 = K * d;
    c44 = (float) ((double) d * (1.0 + (double) g));
    c48 = c44 * g;
    c52 = d * g;
    c56 = d * g * g;
}

float SallenKeyFilter::tick (float input)
{
    x = input;
    p = c48 * x + (c44 * s1 + c40 * s2);
    y = c56 * x + (c44 * s2 + c52 * s1);
    s1 = limit ((float) (2.0 * ((double) p - (double) (K * y)) - (double) s1));
    s2 = limit ((float) (2.0 * (double) y - (double) s2));
    return y;
}
