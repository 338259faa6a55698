/*
 * Times the saturator module at each working point and the dynamics module, with a JUCE
 * state-variable filter and compressor as baselines. All runs use full-scale stereo noise at 48
 * kHz in 512-sample blocks. Module setup goes through workingpoints::prepare from a header in the
 * tests folder. runBlocks accepts any callable on a buffer, restores the noise before each call
 * and reports stereo frames as items.
 */
#include "../tests/ModuleWorkingPoints.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
// The same drive is passed to every module's prepare.
constexpr float drive = 0.5f;

// Full-scale stereo noise: the modules' nonlinear stages all do real work on it.
juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);

    return buffer;
}

template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    const auto source = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Items are stereo sample frames: 1e9 / items_per_second is the cost per sample in ns.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void runSaturator (benchmark::State& state, workingpoints::Saturator which)
{
    // The source is seeded with 3 and handed to the module, so its random draws repeat from run to
    // run.
    juce::Random random (3);
    SaturatorModule module (2);
    module.setRandomSource (random);
    workingpoints::prepare (module, which, sampleRate, blockSize, drive, 0, 0.5f);

    runBlocks (state, [&] (juce::AudioBuffer<double>& b)
               { module.processBlock (b); });
}
} // namespace

// Baseline: one JUCE state-variable filter over the same stereo block.
static void BM_Baseline_JuceSvf (benchmark::State& state)
{
    juce::dsp::StateVariableTPTFilter<double> filter;
    filter.prepare ({sampleRate, (juce::uint32) blockSize, 2});
    filter.setCutoffFrequency (1000.0);
    runBlocks (state, [&] (juce::AudioBuffer<double>& b)
               {
                   juce::dsp::AudioBlock<double> block (b);
                   filter.process (juce::dsp::ProcessContextReplacing<double> (block)); });
}
BENCHMARK (BM_Baseline_JuceSvf);

// Baseline: JUCE's compressor, the nearest stock equivalent of the dynamics module's core.
static void BM_Baseline_JuceCompressorAtModuleSettings (benchmark::State& state)
{
    juce::dsp::Compressor<double> compressor;
    compressor.prepare ({sampleRate, (juce::uint32) blockSize, 2});
    // With a -50 dB threshold and a 20:1 ratio, full-scale noise is compressed on nearly every
    // sample; attack and release are in milliseconds in JUCE's compressor.
    compressor.setThreshold (-50.0);
    compressor.setRatio (20.0);
    compressor.setAttack (0.1);
    compressor.setRelease (0.5);
    runBlocks (state, [&] (juce::AudioBuffer<double>& b)
               {
                   juce::dsp::AudioBlock<double> block (b);
                   compressor.process (juce::dsp::ProcessContextReplacing<double> (block)); });
}
BENCHMARK (BM_Baseline_JuceCompressorAtModuleSettings);

static void BM_SaturatorModule_Main (benchmark::State& state) { runSaturator (state, workingpoints::Saturator::main); }
BENCHMARK (BM_SaturatorModule_Main);

static void BM_SaturatorModule_DI (benchmark::State& state) { runSaturator (state, workingpoints::Saturator::di); }
BENCHMARK (BM_SaturatorModule_DI);

static void BM_SaturatorModule_InverseDI (benchmark::State& state) { runSaturator (state, workingpoints::Saturator::inverseDI); }
BENCHMARK (BM_SaturatorModule_InverseDI);

static void BM_SaturatorModule_Side (benchmark::State& state) { runSaturator (state, workingpoints::Saturator::side); }
BENCHMARK (BM_SaturatorModule_Side);

static void BM_DynamicsModule (benchmark::State& state)
{
    DynamicsModule module (2);
    // The module's own random generator is seeded with 3 so results repeat across runs.
    module.getRandom().setSeed (3);
    // state.range(0) is the Arg value registered below, 0 or 1, passed as prepare's last argument.
    workingpoints::prepare (module, sampleRate, blockSize, drive, (int) state.range (0));
    runBlocks (state, [&] (juce::AudioBuffer<double>& b)
               { module.processBlock (b); });
}
// Each Arg registers a separate run, named BM_DynamicsModule/0 and BM_DynamicsModule/1.
BENCHMARK (BM_DynamicsModule)->Arg (0)->Arg (1);
