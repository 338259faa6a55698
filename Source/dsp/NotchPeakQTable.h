#pragma once

#include <optional>

namespace vela
{
/** Q of a notch/peak curve.

    @param curve           the curve (Vela::Balance), 0 "Notch-3" .. 5 "Peak-3"
    @param neighbourSlope  slope of the neighbouring main filter: 0 "12dB", 1 "24dB", 2 "18dB"
                           (the HPF's for notch/peak 1, the LPF's for notch/peak 2)
    @param peakType        0 "BP", otherwise "Bell"; only the notch curves depend on it
    @returns               the Q, or nothing when the curve or the slope is out of range
*/
std::optional<float> notchPeakQ (int curve, int neighbourSlope, int peakType) noexcept;
} // namespace vela
