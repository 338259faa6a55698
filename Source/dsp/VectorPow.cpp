#include "VectorPow.h"

#include <cmath>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
    #define VELA_LIBMVEC 1
#else
    #define VELA_LIBMVEC 0
#endif

#if VELA_LIBMVEC
// glibc's vector maths library (libmvec, part of the C library on x86-64) under its names in the
// x86-64 vector function ABI: pow of two doubles and of four floats in SSE registers, and of
// four doubles in AVX2 registers where the processor has them. They are
// called by name, not left to the vectoriser, so that every value takes the same function:
// a remainder sent to the scalar pow could differ in the last bit, and which samples met which
// pow would then depend on where the host's blocks begin.
using DoubleTwo = double __attribute__ ((vector_size (2 * sizeof (double))));
using FloatFour = float __attribute__ ((vector_size (4 * sizeof (float))));
using DoubleFour = double __attribute__ ((vector_size (4 * sizeof (double))));
extern "C" DoubleTwo _ZGVbN2vv_pow (DoubleTwo, DoubleTwo) noexcept;
extern "C" DoubleFour _ZGVdN4vv_pow (DoubleFour, DoubleFour) noexcept;
extern "C" FloatFour _ZGVbN4vv_powf (FloatFour, FloatFour) noexcept;

namespace
{
// Asked once, when the library loads: the four-double pow needs AVX2.
const bool hasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") != 0);

// The four-double pow, for processors that have AVX2; the last group is padded with 1^1.
__attribute__ ((target ("avx2"))) void powFour (double* bases, const double* exponents, double exponent, int n) noexcept
{
    const DoubleFour common = { exponent, exponent, exponent, exponent };
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        DoubleFour b, e = common;
        std::memcpy (&b, bases + i, sizeof b);

        if (exponents != nullptr)
            std::memcpy (&e, exponents + i, sizeof e);

        const DoubleFour r = _ZGVdN4vv_pow (b, e);
        std::memcpy (bases + i, &r, sizeof r);
    }

    if (const int rest = n - i; rest > 0)
    {
        double b[4] = { 1.0, 1.0, 1.0, 1.0 }, e[4] = { 1.0, 1.0, 1.0, 1.0 };

        for (int j = 0; j < rest; ++j)
        {
            b[j] = bases[i + j];
            e[j] = exponents != nullptr ? exponents[i + j] : exponent;
        }

        powFour (b, e, 0.0, 4);

        for (int j = 0; j < rest; ++j)
            bases[i + j] = b[j];
    }
}
} // namespace
#endif

namespace vela
{
void powInPlace (double* bases, const double* exponents, int n) noexcept
{
#if VELA_LIBMVEC
    if (hasAvx2)
        return powFour (bases, exponents, 0.0, n);

    for (int i = 0; i < n; i += 2)
    {
        // The last odd value goes with a padding 1^1.
        const int count = n - i >= 2 ? 2 : 1;
        DoubleTwo b = { 1.0, 1.0 }, e = { 1.0, 1.0 };
        std::memcpy (&b, bases + i, (size_t) count * sizeof (double));
        std::memcpy (&e, exponents + i, (size_t) count * sizeof (double));
        const DoubleTwo r = _ZGVbN2vv_pow (b, e);
        std::memcpy (bases + i, &r, (size_t) count * sizeof (double));
    }
#else
    for (int i = 0; i < n; ++i)
        bases[i] = std::pow (bases[i], exponents[i]);
#endif
}

void powInPlace (double* bases, double exponent, int n) noexcept
{
#if VELA_LIBMVEC
    if (hasAvx2)
        return powFour (bases, nullptr, exponent, n);

    const DoubleTwo e = { exponent, exponent };

    for (int i = 0; i < n; i += 2)
    {
        const int count = n - i >= 2 ? 2 : 1;
        DoubleTwo b = { 1.0, 1.0 };
        std::memcpy (&b, bases + i, (size_t) count * sizeof (double));
        const DoubleTwo r = _ZGVbN2vv_pow (b, e);
        std::memcpy (bases + i, &r, (size_t) count * sizeof (double));
    }
#else
    for (int i = 0; i < n; ++i)
        bases[i] = std::pow (bases[i], exponent);
#endif
}

void powInPlace (float* bases, float exponent, int n) noexcept
{
#if VELA_LIBMVEC
    const FloatFour e = { exponent, exponent, exponent, exponent };

    for (int i = 0; i < n; i += 4)
    {
        const int count = n - i >= 4 ? 4 : n - i;
        FloatFour b = { 1.0f, 1.0f, 1.0f, 1.0f };
        std::memcpy (&b, bases + i, (size_t) count * sizeof (float));
        const FloatFour r = _ZGVbN4vv_powf (b, e);
        std::memcpy (bases + i, &r, (size_t) count * sizeof (float));
    }
#else
    for (int i = 0; i < n; ++i)
        bases[i] = std::pow (bases[i], exponent);
#endif
}
} // namespace vela
