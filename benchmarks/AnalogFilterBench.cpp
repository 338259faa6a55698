/*
 * Times each analog filter model of AnalogFilterModule per sample with Google Benchmark, against a
 * one-pole baseline. Every benchmark builds a Fixture, whose context the module is constructed
 * with, and feeds the same 512 noise samples. runModel drives a model directly. The last two
 * benchmarks go through the module's filter block: once through its direct path, and once through
 * the block graph with a source block feeding it. reportPerSample turns each run's iteration count
 * into the per_sample counter.
 */
#include "modules/AnalogFilterModule.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// Per-sample cost of the analog filter models as the module runs them: parameters
// set every sample (the module's smoothers move them), one tick, 512-sample blocks
// at 48 kHz. The baseline is the cheapest recursion in the module, a one-pole.
namespace
{
constexpr int blockSize = 512;

// The generator is seeded with 1, so every benchmark and every run gets the same 512 values in
// [-0.25, 0.25).
std::vector<float> makeInput()
{
    std::vector<float> input (blockSize);
    std::minstd_rand random (1);
    std::uniform_real_distribution<float> dist (-0.25f, 0.25f);

    for (auto& x : input)
        x = dist (random);

    return input;
}

void reportPerSample (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    // kIsIterationInvariantRate counts blockSize samples per iteration and divides by elapsed
    // time; kInvert turns that rate into seconds per sample. For example, 512 samples in 2 µs is
    // 256 M samples/s, which inverts to about 3.9 ns.
    state.counters["per_sample"] = benchmark::Counter ((double) blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// context is declared before module, so it is constructed first and can be handed to the module's
// constructor.
struct Fixture
{
    Fixture() { context.setSampleRate (48000.0); }

    stk::Stk context;
    AnalogFilterModule module { context };
    std::vector<float> input = makeInput();
};

void runModel (benchmark::State& state, VCFilter& model, const std::vector<float>& input)
{
    // cutoff lives across all iterations of the state loop. Multiplied by 1.0001 per sample, it
    // passes 8000 after about 20 800 samples (roughly 41 blocks) and then drops back to 1000.
    float cutoff = 1000.0f;

    for (auto _ : state)
    {
        for (float x : input)
        {
            cutoff = cutoff > 8000.0f ? 1000.0f : cutoff * 1.0001f; // keep the parameters moving
            model.setParameters (cutoff, 0.7);
            // DoNotOptimize keeps the tick result observed, so the compiler cannot remove the
            // call.
            benchmark::DoNotOptimize (model.tick (x));
        }
    }

    reportPerSample (state);
}
} // namespace

static void BM_AnalogFilter_Baseline_OnePole (benchmark::State& state)
{
    Fixture f;
    OnePoleLP pole (f.context);
    // The coefficient is set once and never updated inside the loop, so this measures only the
    // recursion itself.
    pole.coefficient = tenHertzPoleCoefficient (48000.0);

    for (auto _ : state)
        for (float x : f.input)
            benchmark::DoNotOptimize (pole.process (x));

    reportPerSample (state);
}
BENCHMARK (BM_AnalogFilter_Baseline_OnePole);

static void BM_AnalogFilter_TransistorLadder (benchmark::State& state)
{
    Fixture f;
    runModel (state, f.module.filterBlock.transistorLadder, f.input);
}
BENCHMARK (BM_AnalogFilter_TransistorLadder);

static void BM_AnalogFilter_DiodeLadder (benchmark::State& state)
{
    Fixture f;
    runModel (state, f.module.filterBlock.diodeLadder, f.input);
}
BENCHMARK (BM_AnalogFilter_DiodeLadder);

static void BM_AnalogFilter_OTACascade (benchmark::State& state)
{
    Fixture f;
    runModel (state, f.module.filterBlock.otaCascade, f.input);
}
BENCHMARK (BM_AnalogFilter_OTACascade);

static void BM_AnalogFilter_SVFilter (benchmark::State& state)
{
    Fixture f;
    runModel (state, f.module.filterBlock.svFilter, f.input);
}
BENCHMARK (BM_AnalogFilter_SVFilter);

static void BM_AnalogFilter_SallenKeyFilter (benchmark::State& state)
{
    Fixture f;
    runModel (state, f.module.filterBlock.sallenKey, f.input);
}
BENCHMARK (BM_AnalogFilter_SallenKeyFilter);

// The processor's use: Sallen-Key, cut-off in Hz through the smoothers, DC blocker, level scaling.
static void BM_AnalogFilter_ModuleDirectSallenKey (benchmark::State& state)
{
    Fixture f;
    auto& block = f.module.filterBlock;
    // Model, resonance and cutoff are set once before timing starts; the loop then calls only
    // processDirect.
    block.setModel (AnalogFilterModule::sallenKeyModel);
    block.jumpResonance (0.9f);
    block.jumpCutoff (2000.0f);

    for (auto _ : state)
        for (float x : f.input)
            benchmark::DoNotOptimize (block.processDirect (x));

    reportPerSample (state);
}
BENCHMARK (BM_AnalogFilter_ModuleDirectSallenKey);

// The block graph: a signal source, all four outputs read per sample (the model runs once).
static void BM_AnalogFilter_ModuleGraphAllTaps (benchmark::State& state)
{
    // Answers input[sampleIndex % blockSize] and stores it in last for lastSample; for example, a
    // sampleIndex of 515 reads input[3].
    struct Source : public IBlock
    {
        Source (stk::Stk& s, const std::vector<float>& in) : IBlock (s), input (in) {}
        double sample (SamplerState& st) override { return last = input[st.sampleIndex % blockSize]; }
        double lastSample() const noexcept override { return last; }
        // This holds a reference to the fixture's vector, so the source is valid only while f
        // lives, which holds because source is constructed after f.
        const std::vector<float>& input;
        double last = 0.0;
    };

    Fixture f;
    Source source (f.context, f.input);
    f.module.connectInput ("Signal Input", &source);
    f.module.filterBlock.setModel (AnalogFilterModule::svFilterModel);
    f.module.filterBlock.jumpCutoff (0.5f);
    SamplerState st;

    for (auto _ : state)
    {
        // sampleIndex is never reset between iterations, so it keeps growing and Source wraps
        // around its input by the modulo.
        for (int i = 0; i < blockSize; ++i, ++st.sampleIndex)
        {
            benchmark::DoNotOptimize (f.module.filterBlock.sample (st));
            benchmark::DoNotOptimize (f.module.highpassBlock.sample (st));
            benchmark::DoNotOptimize (f.module.bandpassBlock.sample (st));
            benchmark::DoNotOptimize (f.module.notchpassBlock.sample (st));
        }
    }

    reportPerSample (state);
}
BENCHMARK (BM_AnalogFilter_ModuleGraphAllTaps);
