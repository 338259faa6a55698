#include "dsp/HalfBandStage.h"

#include <algorithm>

HalfBandStage::HalfBandStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown)
{
    // JUCE's upsampler doubles every input sample before filtering; a factor of two is exact in
    // floating point, so it moves into the taps without changing a single result.
    tapsUp = design (transitionWidthUp, stopbandDbUp, 2.0, kernelUp);
    tapsDown = design (transitionWidthDown, stopbandDbDown, 1.0, kernelDown);
}

size_t HalfBandStage::design (double transitionWidth, double stopbandDb, double scale, Kernel& kernel)
{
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

double HalfBandStage::getLatencyInSamples() const noexcept
{
    // The same expression, types included, as JUCE's equiripple stage.
    return static_cast<double> ((tapsUp - 1) + (tapsDown - 1)) * 0.5f;
}

void HalfBandStage::processUp (size_t group, size_t numFrames, Frame* out) noexcept
{
    const auto* pairs = kernelUp.pairs.data();
    const auto numPairs = kernelUp.pairs.size();
    const auto centre = kernelUp.centre;
    const auto history = upHistory;

    if (numFrames == 0)
        return;

    // newest[0] is input i; its filter span reaches back `history` frames. The even output sums
    // the pairs from both ends inwards; the odd one is the centre tap's input, numPairs - 1 back.
    auto* base = up.data() + group * upStride;

    for (size_t i = 0; i < numFrames; ++i)
    {
        const auto* newest = base + history + i;
        const auto* oldest = newest - history;

        auto sum = (oldest[0] + newest[0]) * pairs[0];

        for (size_t m = 1; m < numPairs; ++m)
            sum = sum + (oldest[m] + *(newest - m)) * pairs[m];

        out[2 * i] = sum;
        out[2 * i + 1] = *(newest - (numPairs - 1)) * centre;
    }

    std::copy (base + numFrames, base + numFrames + history, base);
}

void HalfBandStage::processDown (size_t group, size_t numOutFrames, Frame* out) noexcept
{
    const auto* pairs = kernelDown.pairs.data();
    const auto numPairs = kernelDown.pairs.size();
    const auto centre = kernelDown.centre;
    const auto history = downHistory;
    const auto centreOffset = history / 2;

    if (numOutFrames == 0)
        return;

    // Only the even inputs meet the outer taps; the odd input half a span back meets the centre.
    auto* base = down.data() + group * downStride;

    for (size_t i = 0; i < numOutFrames; ++i)
    {
        const auto* newest = base + history + 2 * i;
        const auto* oldest = newest - history;

        auto sum = (oldest[0] + newest[0]) * pairs[0];

        for (size_t m = 1; m < numPairs; ++m)
            sum = sum + (oldest[2 * m] + *(newest - 2 * m)) * pairs[m];

        out[i] = sum + *(newest - centreOffset) * centre;
    }

    std::copy (base + 2 * numOutFrames, base + 2 * numOutFrames + history, base);
}
