#pragma once

#include <utility>

/** Pure gain and drive formulas of the dynamics module, kept apart so they can be
    checked without running audio. */
namespace dynamics
{
/** Levels at or below this many dB count as silence. */
constexpr double floorDb = -100.0;

/** 20·log10 (level), never below floorDb (a level of 0 gives floorDb). */
double levelToDb (double level) noexcept;

/** 10^(dB/20), or 0 at floorDb or below. */
double dbToGain (double dB) noexcept;

/** Gain computer for a detected level (linear and in dB) against a threshold.

    With ratio > 1 and a knee of K dB, levels within K/2 of the threshold use the soft
    knee: from Ks = threshold - K/2 to Ke = min(threshold + K/2, 0) the gain is
    (level / 10^(Ks/20))^(q·(threshold - Ks)/(Ke - Ks)). Elsewhere it is the hard knee,
    1 below the threshold and (level/threshold)^q above. q = 1/ratio - 1, single precision.
    Silence is never reduced.
*/
double computeGain (double level, double levelDb, double thresholddB, double threshold, double thresholdInverse,
                    double ratio, float q, float kneeDb) noexcept;

/** The gain limited to a reduction of at most limitDb + 0.2 dB; `limited` tells whether it was. */
double capReduction (double gain, float limitDb, bool& limited) noexcept;

/** Drive of a class saturator set by prepareToPlay from its gain level: (v - 1)/(10^0.6 - 1). */
float preparedClassDrive (float gainLevel) noexcept;

/** Drives of a pair of class saturators (stage, clip) set crosswise by the other gain
    parameter: d = (v - 1)·0.6/(range - 1), 0 below 0.001, and 0.1·6^(d - 0.5) - 0.0408248
    for the clip saturator. range is 10^1.2 for the output gain, 10^0.6 for the input gain.
    Only meaningful for v > 1. */
std::pair<float, float> crossClassDrives (float gainLevel, double range) noexcept;

/** Drives of the two vintage colour saturators for a gain (as a factor) and a jitter
    draw u in [0, 1). */
std::pair<float, float> colourDrives (double gain, float u) noexcept;
} // namespace dynamics
