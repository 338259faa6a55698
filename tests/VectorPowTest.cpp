/*
 * Tests vela::powInPlace, an element-wise power over runs of values, against std::pow. It is
 * checked with an exponent per element and with one exponent for the whole run, in doubles and in
 * floats. A second test checks that splitting a run at any boundary changes no bit of the results.
 * A third checks that the run gain functions of dynamics::GainComputer and MCompressor agree
 * within one unit in the last place with their one-level counterparts. ulps measures near
 * agreement and sameBits measures exact identity.
 */
#include "dsp/VectorPow.h"
#include "modules/DynamicsCurves.h"
#include "modules/MCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Distance in units in the last place; 0 when both are the same NaN class or equal.
double ulps (double a, double b)
{
    // NaN is tested first because it compares unequal to everything; two NaNs count as agreement
    // whatever their payloads.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0.0 : inf;

    // Equality is tested before infinity, so inf against inf gives 0, not inf.
    if (a == b)
        return 0.0;

    if (std::isinf (a) || std::isinf (b))
        return inf;

    // The difference is divided by the spacing of doubles just above |a|: for a = 1.0 the spacing
    // is 2^-52, so b = 1 + 2^-52 gives exactly 1.
    return std::abs (a - b) / (std::nextafter (std::abs (a), inf) - std::abs (a));
}

bool sameBits (double a, double b)
{
    // memcmp tells +0 from -0 and compares NaN payloads, which == cannot do.
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

TEST (VectorPow, AgreesWithTheScalarPowIncludingItsSpecialCases)
{
    // Bases and exponents the compressors meet (levels over thresholds, exponents 1/ratio - 1
    // and the knee's), and the IEEE special cases.
    const std::vector<std::pair<double, double>> cases = {
        { 1.0, -0.5 }, { 2.0, -0.75 }, { 1.0e-5, -0.9875 }, { 1.0e5, -0.9875 }, { 3.7, -0.0125 },
        { 0.5, 2.5 }, { 1.0 + 1.0e-12, -0.3 }, { 0.0, -0.5 }, { 0.0, 0.0 }, { inf, -0.5 }, { inf, 0.0 },
        { notANumber, -0.5 }, { notANumber, 0.0 }, { 4.0, notANumber }, { 1.0, notANumber }, { 1.0e300, -0.99 }, { 5.0e-324, -0.5 },
    };

    std::vector<double> bases, exponents;

    for (const auto& [b, e] : cases)
    {
        bases.push_back (b);
        exponents.push_back (e);
    }

    // Results overwrite bases, so each slot is compared with std::pow of the original pair kept in
    // cases.
    vela::powInPlace (bases.data(), exponents.data(), (int) bases.size());

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_LE (ulps (bases[i], std::pow (cases[i].first, cases[i].second)), 1.0) << cases[i].first << " ^ " << cases[i].second;

    // One exponent for the whole run, in doubles and in floats.
    std::vector<double> one = { 0.25, 1.0, 3.0, 1.0e-3, 0.0 };
    std::vector<float> oneFloat = { 0.25f, 1.0f, 3.0f, 1.0e-3f, 0.0f };
    vela::powInPlace (one.data(), -0.6, (int) one.size());
    vela::powInPlace (oneFloat.data(), -0.6f, (int) oneFloat.size());

    for (size_t i = 0; i < one.size(); ++i)
    {
        const double base[] = { 0.25, 1.0, 3.0, 1.0e-3, 0.0 };
        EXPECT_LE (ulps (one[i], std::pow (base[i], -0.6)), 1.0) << base[i];
        // pow(0, -0.6f) is +inf, and inf minus inf is NaN, so the equality clause is what passes
        // that case; otherwise the 2e-7 relative bound allows roughly two float ulps.
        const float expected = std::pow ((float) base[i], -0.6f);
        EXPECT_TRUE (oneFloat[i] == expected || std::abs (oneFloat[i] - expected) <= 2.0e-7f * std::abs (expected))
            << base[i] << ": " << oneFloat[i] << " against " << expected;
    }
}

TEST (VectorPow, AValueDoesNotDependOnWhereItsRunStarts)
{
    // A host's block boundaries decide which levels share a run: every split must give the
    // same bits as the whole.
    std::minstd_rand random (11);
    std::uniform_real_distribution<double> level (0.01, 40.0), exponent (-0.99, -0.01);
    // No piece size above 1 divides 37, so every split ends in a shorter tail run.
    std::vector<double> bases (37), exponents (37);

    for (size_t i = 0; i < bases.size(); ++i)
    {
        bases[i] = level (random);
        exponents[i] = exponent (random);
    }

    auto whole = bases;
    vela::powInPlace (whole.data(), exponents.data(), (int) whole.size());

    for (int piece : { 1, 2, 3, 5, 7, 8, 9 })
    {
        for (int offset = 0; offset < 4; ++offset)
        {
            auto split = bases;

            // Pieces cover the run from offset onward, and the call below handles the first offset
            // elements as a run of their own. With offset 0 that call has length 0 and must leave
            // everything untouched.
            for (int start = offset; start < (int) split.size(); start += piece)
                vela::powInPlace (split.data() + start, exponents.data() + start, std::min (piece, (int) split.size() - start));

            vela::powInPlace (split.data(), exponents.data(), offset);

            for (size_t i = 0; i < split.size(); ++i)
                EXPECT_TRUE (sameBits (split[i], whole[i])) << "pieces of " << piece << " from " << offset << ", value " << i;
        }
    }
}

TEST (VectorPow, RunsOfGainsMatchTheOneLevelCurves)
{
    // Levels straddling thresholds, knees and silence, as the run functions gather them.
    const std::vector<double> levels = { 0.0, -0.5, notANumber, 1.0e-9, 0.01, 0.0316, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 8.0, inf };

    struct Curve
    {
        double thresholddB, ratio;
        float knee;
    };

    for (const auto& c : { Curve { -30.0, 20.0, 13.3f }, Curve { -20.0, 4.0, 0.0f }, Curve { -95.0, 20.0, 20.0f },
                           Curve { -10.0, 1.0, 6.0f }, Curve { -200.0, 8.0, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.thresholddB << " dB, ratio " << c.ratio << ", knee " << c.knee);
        const dynamics::GainComputer computer (c.thresholddB, c.ratio, c.knee);
        // Slots start at -1, so a slot the run function never writes shows up as a mismatch.
        std::vector<double> gains (levels.size(), -1.0);
        computer.gainsFor (levels.data(), gains.data(), (int) levels.size());

        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_LE (ulps (gains[i], computer.gainFor (levels[i])), 1.0) << "level " << levels[i];
    }

    // The mu compressor's curve: nothing written when no level reaches the threshold.
    using Comp = MCompressor<double>;
    // The reciprocals are computed here because both gainsFor and computeGain take them as
    // arguments; the ratio is 80.
    const double threshold = Comp::thresholdGainFor (-30.0), inverse = 1.0 / threshold, ratioInverse = 1.0 / 80.0;
    const std::vector<double> quiet = { 0.0, -0.5, 0.001, 0.02 };
    std::vector<double> untouched (quiet.size(), -1.0);
    // All of these levels lie below the threshold, so the call must return false and write
    // nothing.
    EXPECT_FALSE (Comp::gainsFor (quiet.data(), untouched.data(), (int) quiet.size(), threshold, inverse, ratioInverse));
    EXPECT_EQ (untouched, std::vector<double> (quiet.size(), -1.0));

    std::vector<double> gains (levels.size(), -1.0);
    // levels includes values well above the threshold, so this run must report that it wrote
    // gains.
    ASSERT_TRUE (Comp::gainsFor (levels.data(), gains.data(), (int) levels.size(), threshold, inverse, ratioInverse));

    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_LE (ulps (gains[i], Comp::computeGain (levels[i], threshold, inverse, ratioInverse)), 1.0) << "level " << levels[i];
}
