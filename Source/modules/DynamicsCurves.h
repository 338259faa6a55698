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

/** The compressor's static curve and the ranges it tests, worked out once per block so the
    per-sample path needs no logarithm.

    With ratio > 1 and a knee of K dB, levels within K/2 of the threshold use the soft
    knee: from Ks = threshold - K/2 to Ke = min(threshold + K/2, 0) the gain is
    (level / 10^(Ks/20))^(q·(threshold - Ks)/(Ke - Ks)). Elsewhere it is the hard knee,
    1 below the threshold and (level/threshold)^q above. q = 1/ratio - 1, single precision.
    Levels are compared as dB never below floorDb; silence is never reduced.
*/
struct GainComputer
{
    GainComputer (double thresholddB, double ratio, float kneeDb) noexcept;

    /** The gain for a detected (linear) level. */
    double gainFor (double level) const noexcept;

    /** gainFor over a run of levels, branch-free so that it vectorises. */
    void gainsFor (const double* levels, double* gains, int n) const noexcept;

    /** True when 0 <= levelDb - threshold < 3, the range where the release slows down. */
    bool isJustAboveThreshold (double level) const noexcept
    {
        return aboveReachable && (aboveLow == 0.0 || level >= aboveLow) && level < aboveHigh;
    }

    double threshold, thresholdInverse;
    float q;
    bool softKnee;
    // Linear bounds of the knee and of the slow-release range; a bound of 0 is always passed.
    double kneeLow = 0.0, kneeHigh = 0.0, kneeStartGain = 0.0, kneeExponent = 0.0;
    double aboveLow = 0.0, aboveHigh = 0.0;
    bool kneeReachable = false, aboveReachable = false;
};

/** The gain of GainComputer for one level, threshold (dB), ratio and knee (dB). */
double computeGain (double level, double thresholddB, double ratio, float kneeDb) noexcept;

/** Caps the reduction at limitDb + 0.2 dB, worked out once per block. */
struct ReductionCap
{
    explicit ReductionCap (float limitDb) noexcept;

    /** The gain, raised to the cap when it is below; `limited` tells whether it was. */
    double apply (double gain, bool& limited) const noexcept
    {
        // The negated test also catches NaN, which the cap replaces.
        limited = active && !(gain >= capGain);
        return limited ? capGain : gain;
    }

    double capGain = 0.0;
    bool active = false;
};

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
