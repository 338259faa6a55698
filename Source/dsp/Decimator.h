#pragma once

#include <cstddef>
#include <vector>

/** FIR decimator: an exact-Blackman windowed-sinc low-pass at the raised rate,
    evaluated once for every `factor` input samples.

    The taps are preceded by zeros up to a multiple of the factor, and scaled by the
    reciprocal of their sum (rounded to float) so the DC gain is 1.
*/
template <typename SampleType>
class Decimator
{
public:
    /** The exact-Blackman window terms. */
    static constexpr double windowA0 = 0.4265907136715391;
    static constexpr double windowA1 = 0.4965606190885641;
    static constexpr double windowA2 = 0.07684866723989682;

    /** Number of real taps for an order: the order made even, plus one. */
    static unsigned numTapsFor (unsigned order) noexcept;

    /** Zeros placed before the taps so the whole array is a multiple of the factor. */
    static unsigned leadingZerosFor (unsigned numTaps, unsigned factor) noexcept;

    /** Cut-off in radians per raised-rate sample, midway between the base Nyquist and `cutoff`. */
    static double normalisedCutoffFor (double sampleRate, double cutoff, unsigned factor) noexcept;

    /** The full coefficient array: leading zeros, then the normalised taps. */
    static std::vector<SampleType> designCoefficients (double sampleRate, double cutoff, unsigned factor, unsigned order);

    /** Designs the filter for a base rate, cut-off (Hz), factor and order, and clears the history. */
    void initialize (double sampleRate, double cutoff, unsigned factor, unsigned order);

    /** Clears the history and the position within the current group of `factor` samples. */
    void reset() noexcept;

    /** Reads `count` raised-rate samples from `in` and writes one output to `out` for every
        completed group of `factor`; returns the number of outputs written. The group
        position carries over between calls. `in` and `out` may be the same array. */
    unsigned long decimate (const SampleType* in, SampleType* out, unsigned long count) noexcept;

    const std::vector<SampleType>& getCoefficients() const noexcept { return coefficients; }
    unsigned getFactor() const noexcept { return factor; }
    double getSampleRate() const noexcept { return baseRate; }
    double getOversampledRate() const noexcept { return oversampledRate; }

private:
    double baseRate = 0.0, oversampledRate = 0.0;
    unsigned factor = 1;
    std::vector<SampleType> coefficients;

    // Every sample goes in twice, so the newest window is always contiguous; and into two copies,
    // one a sample later than the other, so that window starts on a SIMD boundary in one of them.
    std::vector<SampleType> tapStorage, evenStorage, oddStorage;
    SampleType* alignedTaps = nullptr;
    SampleType* evenHistory = nullptr;
    SampleType* oddHistory = nullptr;
    std::size_t writePos = 0;
    unsigned phase = 0;
};
