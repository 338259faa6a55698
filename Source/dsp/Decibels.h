#pragma once

#include <cmath>

namespace vela
{
/** The linear gain of a level in dB; -100 dB and below is silence. juce::Decibels has the same
    floor but multiplies by 0.05 where this divides by 20, which differs in the last bit: every
    level of the signal path goes through this one. */
inline double decibelsToGain (double dB) noexcept
{
    return dB <= -100.0 ? 0.0 : std::pow (10.0, dB / 20.0);
}
} // namespace vela
