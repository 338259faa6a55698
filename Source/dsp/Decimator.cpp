/*
 * Decimator designs a Blackman-windowed sinc low-pass at the raised rate and runs it as a
 * decimator. initialize builds the coefficients and aligned copies of the taps and history, and
 * reset clears the history. decimate pushes each input into a doubled ring and computes one dot
 * product for every factor inputs. The ring position and group phase carry over between calls, so
 * initialize has to run before decimate can produce output.
 */
#include "Decimator.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

template <typename SampleType>
unsigned Decimator<SampleType>::numTapsFor (unsigned order) noexcept
{
    // Odd orders round up, so order 31 and order 32 both give 33 taps.
    return order + (order % 2u) + 1u;
}

template <typename SampleType>
unsigned Decimator<SampleType>::leadingZerosFor (unsigned numTaps, unsigned f) noexcept
{
    // 33 taps with factor 4 give 3 zeros, 36 in all; a tap count that is already a multiple gets a
    // full factor of zeros.
    return f - (numTaps % f);
}

template <typename SampleType>
double Decimator<SampleType>::normalisedCutoffFor (double sampleRate, double cutoff, unsigned f) noexcept
{
    // At 48 kHz with a 20 kHz cutoff and factor 2, the midpoint of 22 kHz over 96 kHz gives about
    // 1.44 rad.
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

        // The centre tap is the sinc's limit, w, and the window there is a0 + a1 + a2, which sums
        // to 1.
        if (m == 0.0)
        {
            taps[j] = w;
        }
        else
        {
            // The window phase runs with j from 0 to 2π across the taps, while the sinc uses m,
            // the offset from the centre.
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

    using Register = juce::dsp::SIMDRegister<SampleType>;
    const auto length = coefficients.size();
    const auto slack = Register::size();

    // One register's worth of slack lets the aligned pointer move forward and still leave room for
    // length elements.
    tapStorage.assign (length + slack, SampleType (0));
    alignedTaps = Register::getNextSIMDAlignedPtr (tapStorage.data());
    std::copy (coefficients.begin(), coefficients.end(), alignedTaps);

    // Each ring is twice the filter length, so writing every sample at writePos and at writePos +
    // length keeps the newest window contiguous; the odd ring is one longer because it writes one
    // place further on.
    evenStorage.assign (2 * length + slack, SampleType (0));
    oddStorage.assign (2 * length + 1 + slack, SampleType (0));
    evenHistory = Register::getNextSIMDAlignedPtr (evenStorage.data());
    oddHistory = Register::getNextSIMDAlignedPtr (oddStorage.data());
    reset();
}

template <typename SampleType>
void Decimator<SampleType>::reset() noexcept
{
    std::fill (evenStorage.begin(), evenStorage.end(), SampleType (0));
    std::fill (oddStorage.begin(), oddStorage.end(), SampleType (0));
    writePos = 0;
    phase = 0;
}

template <typename SampleType>
unsigned long Decimator<SampleType>::decimate (const SampleType* in, SampleType* out, unsigned long count) noexcept
{
    const size_t length = coefficients.size();

    if (length == 0)
        return 0;

    using Register = juce::dsp::SIMDRegister<SampleType>;
    const SampleType* taps = alignedTaps;
    unsigned long written = 0;

    for (unsigned long i = 0; i < count; ++i)
    {
        // After the step, evenHistory[writePos ..] holds the newest `length` samples, oldest
        // first; oddHistory holds the same one element further on.
        const SampleType x = in[i];
        evenHistory[writePos] = x;
        evenHistory[writePos + length] = x;
        oddHistory[writePos + 1] = x;
        oddHistory[writePos + 1 + length] = x;
        writePos = writePos + 1 == length ? 0 : writePos + 1;

        // With factor 2 and phase 0, five inputs give outputs after the second and fourth, return
        // 2, and leave phase at 1.
        if (++phase < factor)
            continue;

        phase = 0;
        // With two lanes, an even writePos puts the even ring's window on an aligned start and an
        // odd one puts the odd ring's there, so the register loads read aligned addresses.
        const SampleType* window = writePos % 2 == 0 ? evenHistory + writePos : oddHistory + writePos + 1;

        // Four partial sums (tap k goes to sum k mod 4, the rest to sum 0) break the add chain
        // so the products can overlap; with two lanes a register holds two of them.
        SampleType acc[4] = {};
        size_t k = 0;

        if constexpr (Register::size() == 2)
        {
            auto low = Register::expand (0), high = Register::expand (0);

            for (; k + 4 <= length; k += 4)
            {
                low = low + Register::fromRawArray (taps + k) * Register::fromRawArray (window + k);
                high = high + Register::fromRawArray (taps + k + 2) * Register::fromRawArray (window + k + 2);
            }

            acc[0] = low.get (0);
            acc[1] = low.get (1);
            acc[2] = high.get (0);
            acc[3] = high.get (1);
        }
        else
        {
            for (; k + 4 <= length; k += 4)
                for (size_t lane = 0; lane < 4; ++lane)
                    acc[lane] += taps[k + lane] * window[k + lane];
        }

        // Taps left over past the last multiple of four all go to the first partial sum.
        for (; k < length; ++k)
            acc[0] += taps[k] * window[k];

        // Output index never passes input index, so in-place use is safe.
        out[written++] = (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }

    return written;
}

// Explicit instantiations for float and double, because the member definitions live only in this
// file.
template class Decimator<float>;
template class Decimator<double>;
