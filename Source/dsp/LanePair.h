#pragma once

/** Two samples, one per channel of a stereo pair, in the lanes of one vector register
    (GCC's and Clang's vector types). The arithmetic on it is the arithmetic on each lane,
    rounded the same, so a pair gives the samples two single-channel runs give. */
#if defined(__GNUC__) || defined(__clang__)
    #define VELA_LANE_PAIRS 1
#else
    #define VELA_LANE_PAIRS 0
#endif

#if VELA_LANE_PAIRS
namespace vela
{
template <typename SampleType>
struct LanePair;

template <>
struct LanePair<double>
{
    typedef double type __attribute__ ((vector_size (16)));
    typedef long long mask __attribute__ ((vector_size (16)));
};

template <>
struct LanePair<float>
{
    typedef float type __attribute__ ((vector_size (8)));
    typedef int mask __attribute__ ((vector_size (8)));
};
} // namespace vela
#endif
