#include "dsp/HalfBandStage.h"

#include "dsp/LanePair.h"
#include "dsp/SimdClones.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
using Frame = HalfBandStage::Frame;

// One output's pair sums, outermost pair first: the order JUCE adds them in. Step is the distance
// between two inputs that meet the outer taps (1 on the way up, 2 on the way down).
template <size_t Step, size_t... M>
inline Frame sumPairs (const Frame* oldest, const Frame* newest, const Frame* pairs, std::index_sequence<M...>) noexcept
{
    auto sum = (oldest[0] + newest[0]) * pairs[0];
    ((sum = sum + (oldest[Step * (M + 1)] + *(newest - Step * (M + 1))) * pairs[M + 1]), ...);
    return sum;
}

template <size_t Step>
inline Frame sumPairs (const Frame* oldest, const Frame* newest, const Frame* pairs, size_t numPairs) noexcept
{
    auto sum = (oldest[0] + newest[0]) * pairs[0];

    for (size_t m = 1; m < numPairs; ++m)
        sum = sum + (oldest[Step * m] + *(newest - Step * m)) * pairs[m];

    return sum;
}

// NumPairs > 0 fixes the pair count at compile time, so the sums unroll; 0 takes any count.
template <size_t Step, size_t NumPairs>
inline Frame sumPairsOf (const Frame* oldest, const Frame* newest, const Frame* pairs, size_t numPairs) noexcept
{
    if constexpr (NumPairs > 0)
        return sumPairs<Step> (oldest, newest, pairs, std::make_index_sequence<NumPairs - 1>());
    else
        return sumPairs<Step> (oldest, newest, pairs, numPairs);
}

// base[history + i] is input i; a filter of 4n + 3 taps (n + 1 pairs) reaches back 2n + 1 inputs.
// The even output is the pair sums; the odd one is the centre tap's input, n back.
template <size_t NumPairs>
void upsample (const Frame* base, size_t numFrames, const Frame* pairs, size_t numPairs, Frame centre, Frame* out) noexcept
{
    const auto history = 2 * numPairs - 1;

    for (size_t i = 0; i < numFrames; ++i)
    {
        const auto* newest = base + history + i;
        out[2 * i] = sumPairsOf<1, NumPairs> (newest - history, newest, pairs, numPairs);
        out[2 * i + 1] = *(newest - (numPairs - 1)) * centre;
    }
}

// base[history + 2i] is the even input of output i. Only the even inputs meet the outer taps;
// the odd input half a span back meets the centre tap, added last as JUCE does.
template <size_t NumPairs>
void downsample (const Frame* base, size_t numOutFrames, const Frame* pairs, size_t numPairs, Frame centre, Frame* out) noexcept
{
    const auto history = 4 * numPairs - 2;

    for (size_t i = 0; i < numOutFrames; ++i)
    {
        const auto* newest = base + history + 2 * i;
        out[i] = sumPairsOf<2, NumPairs> (newest - history, newest, pairs, numPairs) + *(newest - history / 2) * centre;
    }
}

#if VELA_LANE_PAIRS
// Two consecutive outputs' frames side by side in one vector of four doubles: each lane does
// exactly the arithmetic of the two-lane kernel above, in the same order, so the same samples,
// with half the instructions where AVX2 is there.
using Quad = double __attribute__ ((vector_size (4 * sizeof (double))));

// The helpers below pass Quads by value; they are inlined within this file, so the note that
// the baseline build passes them differently from an AVX build concerns no interface.
#pragma GCC diagnostic ignored "-Wpsabi"
static_assert (sizeof (Frame) == 2 * sizeof (double), "a frame is a stereo pair of doubles");

inline Quad loadTwo (const Frame* f) noexcept
{
    Quad q;
    std::memcpy (&q, f, sizeof q);
    return q;
}

inline Quad loadApart (const Frame* first, const Frame* second) noexcept
{
    using Two = double __attribute__ ((vector_size (2 * sizeof (double))));
    Two a, b;
    std::memcpy (&a, first, sizeof a);
    std::memcpy (&b, second, sizeof b);
    return __builtin_shufflevector (a, b, 0, 1, 2, 3);
}

inline Quad spread (const Frame& f) noexcept
{
    double d[2];
    std::memcpy (d, &f, sizeof d);
    return Quad { d[0], d[1], d[0], d[1] };
}

template <size_t Step, size_t... M>
inline Quad sumPairsTwo (const Frame* oldest, const Frame* newest, const Quad* taps, std::index_sequence<M...>) noexcept
{
    // Step 1: the next output's inputs are the next frames; step 2: two frames on.
    const auto load = [] (const Frame* f) { return Step == 1 ? loadTwo (f) : loadApart (f, f + 2); };
    auto sum = (load (oldest) + load (newest)) * taps[0];
    ((sum = sum + (load (oldest + Step * (M + 1)) + load (newest - Step * (M + 1))) * taps[M + 1]), ...);
    return sum;
}

template <size_t NumPairs>
VELA_SIMD_CLONES void upsampleTwo (const Frame* base, size_t numFrames, const Frame* pairs, size_t numPairs, Frame centre, Frame* out) noexcept
{
    const auto history = 2 * NumPairs - 1;
    Quad taps[NumPairs];

    for (size_t m = 0; m < NumPairs; ++m)
        taps[m] = spread (pairs[m]);

    const auto centres = spread (centre);
    size_t i = 0;

    for (; i + 1 < numFrames; i += 2)
    {
        const auto* newest = base + history + i;
        const auto even = sumPairsTwo<1> (newest - history, newest, taps, std::make_index_sequence<NumPairs - 1>());
        const auto odd = loadTwo (newest - (NumPairs - 1)) * centres;
        const Quad first = __builtin_shufflevector (even, odd, 0, 1, 4, 5);
        const Quad second = __builtin_shufflevector (even, odd, 2, 3, 6, 7);
        std::memcpy (out + 2 * i, &first, sizeof first);
        std::memcpy (out + 2 * i + 2, &second, sizeof second);
    }

    if (i < numFrames)
        upsample<NumPairs> (base + i, 1, pairs, numPairs, centre, out + 2 * i);
}

template <size_t NumPairs>
VELA_SIMD_CLONES void downsampleTwo (const Frame* base, size_t numOutFrames, const Frame* pairs, size_t numPairs, Frame centre, Frame* out) noexcept
{
    const auto history = 4 * NumPairs - 2;
    Quad taps[NumPairs];

    for (size_t m = 0; m < NumPairs; ++m)
        taps[m] = spread (pairs[m]);

    const auto centres = spread (centre);
    size_t i = 0;

    for (; i + 1 < numOutFrames; i += 2)
    {
        const auto* newest = base + history + 2 * i;
        const auto* middle = newest - history / 2;
        const auto sum = sumPairsTwo<2> (newest - history, newest, taps, std::make_index_sequence<NumPairs - 1>())
                         + loadApart (middle, middle + 2) * centres;
        std::memcpy (out + i, &sum, sizeof sum);
    }

    if (i < numOutFrames)
        downsample<NumPairs> (base + 2 * i, 1, pairs, numPairs, centre, out + i);
}
#endif

// The pair counts of JUCE's maximum-quality designs (2x to 8x) get an unrolled kernel each.
template <bool Upward>
HalfBandStage::KernelFunction pickKernel (size_t numPairs) noexcept
{
#if VELA_LANE_PAIRS
    switch (numPairs)
    {
        case 8:
            return Upward ? &upsampleTwo<8> : &downsampleTwo<8>;
        case 9:
            return Upward ? &upsampleTwo<9> : &downsampleTwo<9>;
        case 12:
            return Upward ? &upsampleTwo<12> : &downsampleTwo<12>;
        case 13:
            return Upward ? &upsampleTwo<13> : &downsampleTwo<13>;
        // The longer decimators gain nothing from the paired loads (measured): they keep the
        // two-lane kernel below.
        case 20:
            return Upward ? &upsampleTwo<20> : &downsample<20>;
        case 30:
            return Upward ? &upsampleTwo<30> : &downsample<30>;
        default:
            break;
    }
#endif

    switch (numPairs)
    {
        case 8:
            return Upward ? &upsample<8> : &downsample<8>;
        case 9:
            return Upward ? &upsample<9> : &downsample<9>;
        case 12:
            return Upward ? &upsample<12> : &downsample<12>;
        case 13:
            return Upward ? &upsample<13> : &downsample<13>;
        case 20:
            return Upward ? &upsample<20> : &downsample<20>;
        case 30:
            return Upward ? &upsample<30> : &downsample<30>;
        default:
            return Upward ? &upsample<0> : &downsample<0>;
    }
}
} // namespace

HalfBandStage::HalfBandStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown)
{
    // JUCE's upsampler doubles every input sample before filtering; a factor of two is exact in
    // floating point, so it moves into the taps without changing a single result.
    tapsUp = design (transitionWidthUp, stopbandDbUp, true, kernelUp);
    tapsDown = design (transitionWidthDown, stopbandDbDown, false, kernelDown);
}

size_t HalfBandStage::design (double transitionWidth, double stopbandDb, bool upward, Kernel& kernel)
{
    const auto scale = upward ? 2.0 : 1.0;
    const auto coefficients = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
    const auto* taps = coefficients->getRawCoefficients();
    const auto numTaps = coefficients->getFilterOrder() + 1;

    // The polyphase split below holds for half-band lengths 4n + 3 (centre on an odd tap).
    jassert (numTaps % 4 == 3);

    const auto centre = (numTaps - 1) / 2;
    kernel.pairs.clear();

    for (size_t k = 0; k < centre; k += 2)
        kernel.pairs.push_back (Frame::expand (scale * taps[k]));

    kernel.centre = Frame::expand (scale * taps[centre]);
    kernel.run = upward ? pickKernel<true> (kernel.pairs.size()) : pickKernel<false> (kernel.pairs.size());
    return numTaps;
}

void HalfBandStage::prepare (size_t numGroups, size_t maxInputFrames)
{
    upHistory = (tapsUp - 1) / 2;
    downHistory = tapsDown - 1;
    upStride = upHistory + maxInputFrames;
    downStride = downHistory + 2 * maxInputFrames;

    up.resize (numGroups * upStride);
    down.resize (numGroups * downStride);
    reset();
}

void HalfBandStage::reset() noexcept
{
    std::fill (up.begin(), up.end(), Frame::expand (0.0));
    std::fill (down.begin(), down.end(), Frame::expand (0.0));
}

void HalfBandStage::clearHistory() noexcept
{
    for (size_t start = 0; upStride > 0 && start < up.size(); start += upStride)
        std::fill (up.begin() + (std::ptrdiff_t) start, up.begin() + (std::ptrdiff_t) (start + upHistory), Frame::expand (0.0));

    for (size_t start = 0; downStride > 0 && start < down.size(); start += downStride)
        std::fill (down.begin() + (std::ptrdiff_t) start, down.begin() + (std::ptrdiff_t) (start + downHistory), Frame::expand (0.0));
}

double HalfBandStage::getLatencyInSamples() const noexcept
{
    // The same expression, types included, as JUCE's equiripple stage.
    return static_cast<double> ((tapsUp - 1) + (tapsDown - 1)) * 0.5f;
}

void HalfBandStage::processUp (size_t group, size_t numFrames, Frame* out) noexcept
{
    if (numFrames == 0)
        return;

    auto* base = up.data() + group * upStride;
    kernelUp.run (base, numFrames, kernelUp.pairs.data(), kernelUp.pairs.size(), kernelUp.centre, out);
    std::copy (base + numFrames, base + numFrames + upHistory, base);
}

void HalfBandStage::processDown (size_t group, size_t numOutFrames, Frame* out) noexcept
{
    if (numOutFrames == 0)
        return;

    auto* base = down.data() + group * downStride;
    kernelDown.run (base, numOutFrames, kernelDown.pairs.data(), kernelDown.pairs.size(), kernelDown.centre, out);
    std::copy (base + 2 * numOutFrames, base + 2 * numOutFrames + downHistory, base);
}
