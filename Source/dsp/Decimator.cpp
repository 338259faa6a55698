#include "Decimator.h"

#include <juce_core/juce_core.h>

#include <cmath>

template <typename SampleType>
unsigned Decimator<SampleType>::numTapsFor (unsigned order) noexcept
{
    return order + (order % 2u) + 1u;
}

template <typename SampleType>
unsigned Decimator<SampleType>::leadingZerosFor (unsigned numTaps, unsigned f) noexcept
{
    return f - (numTaps % f);
}

template <typename SampleType>
double Decimator<SampleType>::normalisedCutoffFor (double sampleRate, double cutoff, unsigned f) noexcept
{
    return juce::MathConstants<double>::twoPi * ((sampleRate / 2.0 + cutoff) / 2.0) / ((double) f * sampleRate);
}

template <typename SampleType>
std::vector<SampleType> Decimator<SampleType>::designCoefficients (double sampleRate, double cutoff, unsigned f, unsigned order)
{
    f = juce::jmax (1u, f);
    const unsigned numTaps = numTapsFor (order);
    const unsigned zeros = leadingZerosFor (numTaps, f);
    const double w = normalisedCutoffFor (sampleRate, cutoff, f);
    const double span = (double) (numTaps - 1);

    std::vector<double> taps (numTaps);
    double sum = 0.0;

    for (unsigned j = 0; j < numTaps; ++j)
    {
        const double m = (double) j - span / 2.0;

        if (m == 0.0)
        {
            taps[j] = w;
        }
        else
        {
            const double x = juce::MathConstants<double>::twoPi * (double) j / span;
            const double window = windowA0 - windowA1 * std::cos (x) + windowA2 * std::cos (2.0 * x);
            taps[j] = std::sin (w * m) / m * window;
        }

        sum += taps[j];
    }

    // The scale is deliberately rounded to float: the DC gain is 1 to float precision.
    const float scale = (float) (1.0 / sum);

    std::vector<SampleType> result (zeros + numTaps, SampleType (0));

    for (unsigned j = 0; j < numTaps; ++j)
        result[zeros + j] = static_cast<SampleType> (taps[j] * (double) scale);

    return result;
}

template <typename SampleType>
void Decimator<SampleType>::initialize (double sampleRate, double cutoff, unsigned f, unsigned order)
{
    factor = juce::jmax (1u, f);
    baseRate = sampleRate;
    oversampledRate = sampleRate * factor;
    coefficients = designCoefficients (sampleRate, cutoff, factor, order);
    history.assign (2 * coefficients.size(), SampleType (0));
    reset();
}

template <typename SampleType>
void Decimator<SampleType>::reset() noexcept
{
    std::fill (history.begin(), history.end(), SampleType (0));
    writePos = 0;
    phase = 0;
}

template <typename SampleType>
unsigned long Decimator<SampleType>::decimate (const SampleType* in, SampleType* out, unsigned long count) noexcept
{
    const size_t length = coefficients.size();

    if (length == 0)
        return 0;

    const SampleType* taps = coefficients.data();
    SampleType* hist = history.data();
    unsigned long written = 0;

    for (unsigned long i = 0; i < count; ++i)
    {
        // Each sample goes in twice, so hist[writePos + 1 .. writePos + length] is always
        // the newest window, oldest first.
        const SampleType x = in[i];
        hist[writePos] = x;
        hist[writePos + length] = x;
        writePos = writePos + 1 == length ? 0 : writePos + 1;

        if (++phase < factor)
            continue;

        phase = 0;
        const SampleType* window = hist + writePos;

        // Four partial sums break the add chain so the products can overlap.
        SampleType acc[4] = {};
        size_t k = 0;

        for (; k + 4 <= length; k += 4)
            for (size_t lane = 0; lane < 4; ++lane)
                acc[lane] += taps[k + lane] * window[k + lane];

        for (; k < length; ++k)
            acc[0] += taps[k] * window[k];

        // Output index never passes input index, so in-place use is safe.
        out[written++] = (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }

    return written;
}

template class Decimator<float>;
template class Decimator<double>;
