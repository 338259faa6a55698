/*
 * Times CascadeSaturator::render per sample on two channels, against a plain gain loop over the
 * same data. runSaturator builds a 48 kHz context and a saturator with the given stage mode and
 * drive. It then renders left and right samples in place, alternating channel indices 0 and 1. The
 * per_sample counter counts both channels.
 */
#include "modules/CascadeSaturator.h"

#include <benchmark/benchmark.h>

#include <vector>

// Per-sample cost of the cascade saturator on a 512-sample stereo block at 48 kHz.
// The baseline is a plain gain over the same samples; the clean render shows what
// a zero drive costs (one call through the render pointer).
namespace
{
constexpr int blockSize = 512;

std::vector<double> makeInput()
{
    std::vector<double> input (blockSize);
    // The generator is reseeded with 2 on each call, so left and right get identical values in
    // [-0.8, 0.8).
    juce::Random random (2);

    for (auto& x : input)
        x = random.nextDouble() * 1.6 - 0.8;

    return input;
}

void reportPerSample (benchmark::State& state)
{
    const double samples = 2.0 * blockSize; // two channels
    state.SetItemsProcessed (state.iterations() * (int64_t) samples);
    state.counters["per_sample"] = benchmark::Counter (samples,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runSaturator (benchmark::State& state, int stageMode, float drive)
{
    stk::Stk context;
    context.setSampleRate (48000.0);
    CascadeSaturator sat (context);
    sat.setStageMode (stageMode);
    sat.setDrive (drive);
    // The buffers are not restored between iterations, so every pass after the first renders the
    // saturator's own previous output.
    auto left = makeInput(), right = makeInput();

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            sat.render (left[(size_t) i], 0);
            sat.render (right[(size_t) i], 1);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        // DoNotOptimize on the data pointers together with ClobberMemory makes the in-place writes
        // count as observed, so the loops cannot be dropped.
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}
} // namespace

static void BM_CascadeSaturator_Baseline_Gain (benchmark::State& state)
{
    auto left = makeInput(), right = makeInput();

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // This also works in place, so the samples shrink by a factor of 0.999 on every
            // iteration.
            left[(size_t) i] *= 0.999;
            right[(size_t) i] *= 0.999;
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}
BENCHMARK (BM_CascadeSaturator_Baseline_Gain);

static void BM_CascadeSaturator_CleanRender (benchmark::State& state) { runSaturator (state, 0, 0.0f); }
BENCHMARK (BM_CascadeSaturator_CleanRender);

static void BM_CascadeSaturator_ClipCascade (benchmark::State& state) { runSaturator (state, 0, 0.6f); }
BENCHMARK (BM_CascadeSaturator_ClipCascade);

static void BM_CascadeSaturator_StageCascade (benchmark::State& state) { runSaturator (state, 1, 0.6f); }
BENCHMARK (BM_CascadeSaturator_StageCascade);
