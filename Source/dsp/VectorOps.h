#pragma once

namespace vela
{
/** data[i] *= gain: as JUCE's FloatVectorOperations::multiply, the same products, but built for
    AVX2 too (four doubles per instruction instead of two). */
void multiply (double* data, double gain, int n) noexcept;

/** data[i] += source[i], likewise. */
void add (double* data, const double* source, int n) noexcept;
} // namespace vela
