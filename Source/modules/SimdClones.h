#pragma once

/** Marks a function whose loops vectorise so that it is built twice, for baseline x86-64
    and for AVX2, with the loader choosing the one the processor runs (GCC and Clang on
    x86-64 Linux; elsewhere the attribute is empty and the one baseline build remains).

    AVX2 is asked for without FMA, so every operation rounds exactly as in the baseline
    build: both copies give the same samples to the bit, only twice as many per instruction.
*/
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && defined(__linux__)
    #define VELA_SIMD_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
    #define VELA_SIMD_CLONES
#endif
