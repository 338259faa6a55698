#pragma once

#include <cstddef>

/** The steps of the stepped filter mode: the frequency of each step and the thresholds that
    pick a step for a frequency. The engine snaps cut-offs with them, the editor's stepped
    knobs show them and the parameter texts name them, so they live here once. */
namespace vela::steps
{
/** HPF steps 0 .. 10. */
inline constexpr float hpfHz[] = { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };

/** A frequency below hpfEdges[i] (and not below the ones before) takes HPF step i. */
inline constexpr float hpfEdges[] = { 45, 85, 125, 200, 375, 750, 1500, 2500, 4000, 6250 };

/** LPF steps 1 .. 10; step 11 ("OPEN") is the LPF's upper limit at the sample rate. */
inline constexpr float lpfHz[] = { 250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000 };

/** A frequency below lpfEdges[i] (and not below the ones before) takes LPF step i + 1. */
inline constexpr float lpfEdges[] = { 250, 750, 1500, 2500, 3500, 4500, 5500, 6500, 9000, 15000 };

inline constexpr int lpfOpenStep = 11;

/** The HPF step (0 .. 10) a frequency in Hz takes. */
constexpr int hpfStepOf (float hz) noexcept
{
    for (std::size_t i = 0; i < std::size (hpfEdges); ++i)
        if (hz < hpfEdges[i])
            return (int) i;

    return (int) std::size (hpfEdges);
}

/** The LPF step (1 .. 11) a frequency in Hz takes. */
constexpr int lpfStepOf (float hz) noexcept
{
    for (std::size_t i = 0; i < std::size (lpfEdges); ++i)
        if (hz < lpfEdges[i])
            return (int) i + 1;

    return lpfOpenStep;
}

static_assert (std::size (hpfHz) == std::size (hpfEdges) + 1);
static_assert (std::size (lpfHz) == std::size (lpfEdges));
} // namespace vela::steps
