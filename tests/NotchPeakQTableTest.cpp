#include "dsp/NotchPeakQTable.h"

#include <gtest/gtest.h>

TEST (NotchPeakQTable, EveryEntry)
{
    // Columns: "12dB" Bell, "12dB" BP, "24dB" Bell, "24dB" BP, "18dB" Bell, "18dB" BP.
    const float expected[6][6] = {
        { 2.871f, 8.0f, 4.783f, 15.0f, 3.827f, 20.0f },   // "Notch-3"
        { 1.414f, 4.36f, 2.355f, 5.76f, 1.884f, 11.54f }, // "Notch-2"
        { 0.667f, 1.414f, 1.111f, 2.871f, 0.889f, 2.0f }, // "Notch-1"
        { 0.9f, 0.9f, 1.8f, 1.8f, 1.2f, 1.2f },           // "Peak-1"
        { 3.3f, 3.3f, 6.6f, 6.6f, 5.0f, 5.0f },           // "Peak-2"
        { 8.5f, 8.5f, 15.0f, 15.0f, 10.0f, 10.0f },       // "Peak-3"
    };
    constexpr int bell = 1, bandPass = 0;

    for (int curve = 0; curve < 6; ++curve)
        for (int slope = 0; slope < 3; ++slope)
        {
            EXPECT_EQ (vela::notchPeakQ (curve, slope, bell), expected[curve][slope * 2]) << "curve " << curve << " slope " << slope;
            EXPECT_EQ (vela::notchPeakQ (curve, slope, bandPass), expected[curve][slope * 2 + 1]) << "curve " << curve << " slope " << slope;
        }
}

TEST (NotchPeakQTable, OutOfRangeCurveOrSlopeGivesNothing)
{
    for (auto [curve, slope] : { std::pair { -1, 0 }, { 6, 0 }, { 0, -1 }, { 0, 3 } })
        EXPECT_FALSE (vela::notchPeakQ (curve, slope, 1).has_value()) << curve << "/" << slope;
}
