#pragma once

namespace vela
{
/** Gain and Q of the peak that gives an "18dB" slope its resonance. */
struct ResonancePeakSettings
{
    float gainFactor; // linear, 0.3 .. 15
    float q;          // 1 below unity gain, 3 from unity up
};

/** Maps a resonance value of the range [rangeStart, rangeEnd] to the peak's gain and Q.
    The value is normalised as the resonance knob's range does it (skew 0.9), then mapped
    linearly onto 0.3 .. 15. */
ResonancePeakSettings resonancePeakSettings (float resonance, float rangeStart, float rangeEnd) noexcept;

/** Frequency of a resonance peak: frequencies at or below 0 Hz become 5 Hz. */
float resonancePeakFrequency (float frequencyHz) noexcept;
} // namespace vela
