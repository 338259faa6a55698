/*
 * Elementwise scaling and adding over n doubles, each built as AVX2 and baseline clones; n of 0 or
 * below does nothing.
 */
#include "VectorOps.h"

#include "SimdClones.h"

namespace vela
{
VELA_SIMD_CLONES void multiply (double* data, double gain, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        data[i] *= gain;
}

VELA_SIMD_CLONES void add (double* data, const double* source, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        data[i] += source[i];
}
} // namespace vela
