#include "NonFiniteGuard.h"

#include "LanePair.h"
#include "SimdClones.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vela::guard
{
// The scans below take two samples at a time in the lanes of one vector: every lane gets the
// scalar expression's value, and the compiler does not vectorise the scalar forms by itself.
#if VELA_LANE_PAIRS
namespace
{
using Doubles = LanePair<double>::type;
using Bits = LanePair<double>::mask;
using Floats = LanePair<float>::type;

inline Doubles magnitude (Doubles x) noexcept
{
    return (Doubles) ((Bits) x & ~(Bits) (Doubles { -0.0, -0.0 }));
}

// The pair loops, built for AVX2 too (the same operations, fewer register copies). Each
// covers the even part of the run and returns where it stopped.

// A float converts to double exactly, and only NaN and Inf fail the range test.
VELA_SIMD_CLONES int convertPairs (const float* source, double* destination, int numSamples, int& replaced) noexcept
{
    const Doubles largest = { (double) FLT_MAX, (double) FLT_MAX };
    Bits failed = {};
    int i = 0;

    for (; i + 2 <= numSamples; i += 2)
    {
        Floats in;
        std::memcpy (&in, source + i, sizeof (in));
        const Doubles x = __builtin_convertvector (in, Doubles);
        const Bits finite = magnitude (x) <= largest;
        const Doubles out = (Doubles) ((Bits) x & finite);
        std::memcpy (destination + i, &out, sizeof (out));
        failed += finite + 1;
    }

    replaced = (int) (failed[0] + failed[1]);
    return i;
}

VELA_SIMD_CLONES int finitePairs (const double* samples, int numSamples, bool& finite) noexcept
{
    const Doubles largest = { (double) FLT_MAX, (double) FLT_MAX };
    Bits all = ~Bits {};
    int i = 0;

    for (; i + 2 <= numSamples; i += 2)
    {
        Doubles x;
        std::memcpy (&x, samples + i, sizeof (x));
        all &= magnitude (x) <= largest;
    }

    finite = (all[0] & all[1]) != 0;
    return i;
}

VELA_SIMD_CLONES int convertOutputPairs (const double* source, float* destination, int numSamples) noexcept
{
    const Doubles smallest = { (double) FLT_MIN, (double) FLT_MIN };
    int i = 0;

    for (; i + 2 <= numSamples; i += 2)
    {
        Doubles x;
        std::memcpy (&x, source + i, sizeof (x));
        const Bits tiny = magnitude (x) < smallest;
        const Floats out = __builtin_convertvector ((Doubles) ((Bits) x & ~tiny), Floats);
        std::memcpy (destination + i, &out, sizeof (out));
    }

    return i;
}
} // namespace
#endif

int convertInput (const float* source, double* destination, int numSamples) noexcept
{
    int i = 0;
    int replaced = 0;

#if VELA_LANE_PAIRS
    i = convertPairs (source, destination, numSamples, replaced);
#endif

    for (; i < numSamples; ++i)
    {
        // All exponent bits set is NaN or Inf.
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
        int i = 0;

#if VELA_LANE_PAIRS
        i = finitePairs (samples, numSamples, finite);
#endif

        // NaN fails the comparison, so this one test catches NaN, Inf and float overflow.
        for (; i < numSamples; ++i)
            finite &= std::abs (samples[i]) <= (double) FLT_MAX;

        if (! finite)
            return false;
    }

    return true;
}

void convertOutput (const double* source, float* destination, int numSamples) noexcept
{
    int i = 0;

#if VELA_LANE_PAIRS
    i = convertOutputPairs (source, destination, numSamples);
#endif

    for (; i < numSamples; ++i)
    {
        const double x = source[i];
        destination[i] = std::abs (x) < (double) FLT_MIN ? 0.0f : (float) x;
    }
}
} // namespace vela::guard
