#include "ChannelRms.h"

#include "LanePair.h"
#include "SimdClones.h"

#include <cmath>

namespace vela
{
namespace
{
// juce::AudioBuffer::getRMSLevel's arithmetic: squares summed in sample order, then the root.
double rmsOf (double sumOfSquares, int numSamples) noexcept
{
    return std::sqrt (sumOfSquares / numSamples);
}

#if VELA_LANE_PAIRS
using Pair = LanePair<double>::type;

/** Both channels' sums of squares, each in sample order; built for AVX2 too (the same
    operations, fewer register copies). */
VELA_SIMD_CLONES Pair pairSquares (const double* a, const double* b, int numSamples) noexcept
{
    Pair squares = {};

    for (int i = 0; i < numSamples; ++i)
    {
        const Pair x = { a[i], b[i] };
        squares += x * x;
    }

    return squares;
}
#endif
} // namespace

double summedChannelRms (const juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.hasBeenCleared())
        return 0.0;

    double sum = 0.0;
    int ch = 0;

#if VELA_LANE_PAIRS
    for (; ch + 1 < numChannels; ch += 2)
    {
        const Pair squares = pairSquares (buffer.getReadPointer (ch), buffer.getReadPointer (ch + 1), numSamples);

        sum += rmsOf (squares[0], numSamples);
        sum += rmsOf (squares[1], numSamples);
    }
#endif

    for (; ch < numChannels; ++ch)
    {
        const double* a = buffer.getReadPointer (ch);
        double squares = 0.0;

        for (int i = 0; i < numSamples; ++i)
            squares += a[i] * a[i];

        sum += rmsOf (squares, numSamples);
    }

    return sum;
}
} // namespace vela
