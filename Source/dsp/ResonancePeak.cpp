#include "ResonancePeak.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace vela
{
namespace
{
constexpr float resonanceSkew = 0.9f;      // the resonance knobs' range skew
constexpr float minimumGainFactor = 0.3f;  // about -10.5 dB at the lowest resonance
constexpr float gainFactorSpan = 14.7f;    // up to 15 (about +23.5 dB) at the highest
constexpr float fallbackFrequencyHz = 5.0f;
} // namespace

ResonancePeakSettings resonancePeakSettings (float resonance, float rangeStart, float rangeEnd) noexcept
{
    const float proportion = juce::jlimit (0.0f, 1.0f, (resonance - rangeStart) / (rangeEnd - rangeStart));
    const float gainFactor = minimumGainFactor + gainFactorSpan * std::pow (proportion, resonanceSkew);

    // A cut stays broad; a boost narrows to a resonant peak.
    return { gainFactor, gainFactor < 1.0f ? 1.0f : 3.0f };
}

float resonancePeakFrequency (float frequencyHz) noexcept
{
    return frequencyHz <= 0.0f ? fallbackFrequencyHz : frequencyHz;
}
} // namespace vela

