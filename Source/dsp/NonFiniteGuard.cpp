#include "NonFiniteGuard.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vela::guard
{
int convertInput (const float* source, double* destination, int numSamples) noexcept
{
    int replaced = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        // All exponent bits set is NaN or Inf; the bit test stays cheap and vectorises.
        std::uint32_t bits;
        std::memcpy (&bits, source + i, sizeof (bits));
        const bool finite = (bits & 0x7f800000u) != 0x7f800000u;
        destination[i] = finite ? (double) source[i] : 0.0;
        replaced += finite ? 0 : 1;
    }

    return replaced;
}

bool isOutputFinite (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* samples = buffer.getReadPointer (ch);
        bool finite = true;

        // NaN fails the comparison, so this one test catches NaN, Inf and float overflow.
        for (int i = 0; i < numSamples; ++i)
            finite &= std::abs (samples[i]) <= (double) FLT_MAX;

        if (! finite)
            return false;
    }

    return true;
}

void convertOutput (const double* source, float* destination, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = source[i];
        destination[i] = std::abs (x) < (double) FLT_MIN ? 0.0f : (float) x;
    }
}
} // namespace vela::guard
