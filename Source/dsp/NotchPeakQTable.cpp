#include "NotchPeakQTable.h"

#include <array>

namespace vela
{
namespace
{
// Rows: curve 0..5. Columns: per slope ("12dB", "24dB", "18dB"), the Q for "Bell" then for "BP".
// The notch depths were voiced against each neighbouring slope; the peaks ignore the peak type.
constexpr std::array<std::array<float, 6>, 6> qTable { {
    { 2.871f, 8.0f, 4.783f, 15.0f, 3.827f, 20.0f },    // "Notch-3"
    { 1.414f, 4.36f, 2.355f, 5.76f, 1.884f, 11.54f },  // "Notch-2"
    { 0.667f, 1.414f, 1.111f, 2.871f, 0.889f, 2.0f },  // "Notch-1"
    { 0.9f, 0.9f, 1.8f, 1.8f, 1.2f, 1.2f },            // "Peak-1"
    { 3.3f, 3.3f, 6.6f, 6.6f, 5.0f, 5.0f },            // "Peak-2"
    { 8.5f, 8.5f, 15.0f, 15.0f, 10.0f, 10.0f },        // "Peak-3"
} };
} // namespace

std::optional<float> notchPeakQ (int curve, int neighbourSlope, int peakType) noexcept
{
    if (curve < 0 || curve >= (int) qTable.size() || neighbourSlope < 0 || neighbourSlope > 2)
        return std::nullopt;

    const int column = neighbourSlope * 2 + (peakType == 0 ? 1 : 0);
    return qTable[(size_t) curve][(size_t) column];
}
} // namespace vela
