#include "DynamicsCurves.h"

#include "dsp/VectorPow.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace dynamics
{
double levelToDb (double level) noexcept
{
    // The negated test also sends NaN to the floor.
    if (!(level > 0.0))
        return floorDb;

    return std::max (20.0 * std::log10 (level), floorDb);
}

double dbToGain (double dB) noexcept
{
    return dB > floorDb ? std::pow (10.0, dB / 20.0) : 0.0;
}

namespace
{
    // Linear level above which a dB value (floored at floorDb) exceeds `dB`; 0 when every level does.
    double levelAbove (double dB) noexcept
    {
        return dB < floorDb ? 0.0 : std::pow (10.0, dB / 20.0);
    }
} // namespace

GainComputer::GainComputer (double thresholddB, double ratio, float kneeDb) noexcept
    : threshold (thresholddB > -200.0 ? std::pow (10.0, thresholddB / 20.0) : 0.0)
    , thresholdInverse (1.0 / threshold)
    , q ((float) (1.0 / juce::jmax (1.0, ratio)) - 1.0f)
    , softKnee (ratio > 1.0 && kneeDb > 0.0f)
{
    if (softKnee)
    {
        const double halfKnee = (double) kneeDb / 2.0;
        const double kneeStart = thresholddB - halfKnee;
        const double kneeEnd = std::min (thresholddB + halfKnee, 0.0);

        // A knee that ends at or below the floor is never entered: every level is at least floorDb.
        kneeReachable = thresholddB + halfKnee > floorDb;
        kneeLow = levelAbove (kneeStart);
        kneeHigh = levelAbove (thresholddB + halfKnee);
        kneeStartGain = dbToGain (kneeStart);
        kneeExponent = (double) q * (thresholddB - kneeStart) / (kneeEnd - kneeStart);
    }

    aboveReachable = thresholddB + 3.0 > floorDb;
    aboveLow = thresholddB <= floorDb ? 0.0 : std::pow (10.0, thresholddB / 20.0);
    aboveHigh = levelAbove (thresholddB + 3.0);
}

double GainComputer::gainFor (double level) const noexcept
{
    if (!(level > 0.0))
        return 1.0;

    if (softKnee && kneeReachable && (kneeLow == 0.0 || level > kneeLow) && level < kneeHigh)
        return level < kneeStartGain ? 1.0 : std::pow (level / kneeStartGain, kneeExponent);

    if (level < threshold)
        return 1.0;

    return std::pow (level * thresholdInverse, (double) q);
}

void GainComputer::gainsFor (const double* levels, double* gains, int n) const noexcept
{
    // gainFor for each level: those that need a power (the knee's or the hard curve's) are
    // gathered without branches and raised together.
    double bases[256], exponents[256];
    int where[256];
    const bool knee = softKnee && kneeReachable;

    for (int start = 0; start < n; start += 256)
    {
        const int count = std::min (256, n - start);
        int m = 0;

        for (int i = 0; i < count; ++i)
        {
            const double level = levels[start + i];
            const bool inKnee = knee && (kneeLow == 0.0 || level > kneeLow) && level < kneeHigh;
            const bool unity = ! (level > 0.0) || (inKnee ? level < kneeStartGain : level < threshold);
            gains[start + i] = 1.0;
            bases[m] = inKnee ? level / kneeStartGain : level * thresholdInverse;
            exponents[m] = inKnee ? kneeExponent : (double) q;
            where[m] = start + i;
            m += unity ? 0 : 1;
        }

        vela::powInPlace (bases, exponents, m);

        for (int j = 0; j < m; ++j)
            gains[where[j]] = bases[j];
    }
}

double computeGain (double level, double thresholddB, double ratio, float kneeDb) noexcept
{
    return GainComputer (thresholddB, ratio, kneeDb).gainFor (level);
}

ReductionCap::ReductionCap (float limitDb) noexcept
{
    // The reduction is compared in dB floored at floorDb, so a cap at or below it never acts.
    const double floor = -((double) limitDb + 0.2);
    active = floor > floorDb;
    capGain = active ? std::pow (10.0, floor / 20.0) : 0.0;
}

double capReduction (double gain, float limitDb, bool& limited) noexcept
{
    return ReductionCap (limitDb).apply (gain, limited);
}

float preparedClassDrive (float gainLevel) noexcept
{
    return (float) (((double) gainLevel - 1.0) / (std::pow (10.0, 0.6) - 1.0));
}

std::pair<float, float> crossClassDrives (float gainLevel, double range) noexcept
{
    auto d = (float) (((double) gainLevel - 1.0) * 0.6 / (range - 1.0));

    if (d < 0.001f)
        return {0.0f, 0.0f};

    // The offset is 0.1·6^-0.5, so the clip drive starts from (almost) 0 with d.
    return {d, (float) (0.1 * std::pow (6.0, (double) d - 0.5) - 0.04082480072975159)};
}

std::pair<float, float> colourDrives (double gain, float u) noexcept
{
    const double reduction = levelToDb (gain);
    const double v = std::min (30.0, -0.75 * reduction);
    const double w = std::min (50.0, -1.25 * reduction);
    const double j = (2.0 * (double) u - 1.0) * 0.01;
    return {(float) ((v * j + v) / 100.0), (float) ((w * j + w) / 100.0)};
}
} // namespace dynamics
