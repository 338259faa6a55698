#include "DynamicsCurves.h"

#include <algorithm>
#include <cmath>

namespace dynamics
{
double levelToDb (double level) noexcept
{
    // The negated test also sends NaN to the floor.
    if (! (level > 0.0))
        return floorDb;

    return std::max (20.0 * std::log10 (level), floorDb);
}

double dbToGain (double dB) noexcept
{
    return dB > floorDb ? std::pow (10.0, dB / 20.0) : 0.0;
}

double computeGain (double level, double levelDb, double thresholddB, double threshold, double thresholdInverse,
                    double ratio, float q, float kneeDb) noexcept
{
    if (! (level > 0.0))
        return 1.0;

    const double halfKnee = (double) kneeDb / 2.0;

    if (ratio > 1.0 && kneeDb > 0.0f && levelDb > thresholddB - halfKnee && levelDb < thresholddB + halfKnee)
    {
        const double kneeStart = thresholddB - halfKnee;
        const double kneeEnd = std::min (thresholddB + halfKnee, 0.0);
        const double k = dbToGain (kneeStart);

        if (level < k)
            return 1.0;

        return std::pow (level / k, (double) q * (thresholddB - kneeStart) / (kneeEnd - kneeStart));
    }

    if (level < threshold)
        return 1.0;

    return std::pow (level * thresholdInverse, (double) q);
}

double capReduction (double gain, float limitDb, bool& limited) noexcept
{
    const double floor = -((double) limitDb + 0.2);
    limited = floor > levelToDb (gain);
    return limited ? dbToGain (floor) : gain;
}

float preparedClassDrive (float gainLevel) noexcept
{
    return (float) (((double) gainLevel - 1.0) / (std::pow (10.0, 0.6) - 1.0));
}

std::pair<float, float> crossClassDrives (float gainLevel, double range) noexcept
{
    auto d = (float) (((double) gainLevel - 1.0) * 0.6 / (range - 1.0));

    if (d < 0.001f)
        return { 0.0f, 0.0f };

    // The offset is 0.1·6^-0.5, so the clip drive starts from (almost) 0 with d.
    return { d, (float) (0.1 * std::pow (6.0, (double) d - 0.5) - 0.04082480072975159) };
}

std::pair<float, float> colourDrives (double gain, float u) noexcept
{
    const double reduction = levelToDb (gain);
    const double v = std::min (30.0, -0.75 * reduction);
    const double w = std::min (50.0, -1.25 * reduction);
    const double j = (2.0 * (double) u - 1.0) * 0.01;
    return { (float) ((v * j + v) / 100.0), (float) ((w * j + w) / 100.0) };
}
} // namespace dynamics
