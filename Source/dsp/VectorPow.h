#pragma once

namespace vela
{
/** bases[i] = pow (bases[i], exponent), or with exponents[i]: two or four at a time where the
    C library offers pow for vectors (glibc's libmvec on x86-64 Linux, within one unit in the
    last place of the scalar pow), else one by one; either way each value's result does not
    depend on its neighbours. Callers gather the levels that need a power into a dense run
    first: a vector call costs well under the scalar pow per value, but nothing is cheaper
    than a power that is never asked for. */
void powInPlace (double* bases, double exponent, int n) noexcept;
void powInPlace (double* bases, const double* exponents, int n) noexcept;
void powInPlace (float* bases, float exponent, int n) noexcept;
} // namespace vela
