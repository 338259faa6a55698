#pragma once

/** Marks a function whose loops vectorise so that it is built twice, for baseline x86-64
    and for AVX2, with the loader choosing the one the processor runs (GCC and Clang on
    x86-64 Linux; elsewhere the attribute is empty and the one baseline build remains).

    AVX2 is asked for without FMA, so every operation rounds exactly as in the baseline
    build: both copies give the same samples to the bit, only twice as many per instruction.
*/
// Not under ThreadSanitizer: the loader runs a clone's resolver before the sanitizer's runtime
// is up, and the instrumented resolver crashes the program at start.
#if defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define VELA_NO_SIMD_CLONES 1
    #endif
#endif
#if defined(__SANITIZE_THREAD__)
    #define VELA_NO_SIMD_CLONES 1
#endif

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && defined(__linux__) && ! defined(VELA_NO_SIMD_CLONES)
    #define VELA_SIMD_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
    #define VELA_SIMD_CLONES
#endif
