#include "plugin/VelaProcessor.h"

#include "BenchSettings.h"

#include <benchmark/benchmark.h>

// Whole-plug-in benchmarks: 48 kHz, stereo main plus stereo sidechain, one run per named
// setting (tools/bench/BenchSettings.h) at blocks of 512 and 64 samples. Items are stereo
// frames, so the reported time per item is the cost of one frame.

namespace
{
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> makeNoise (int channels, int blockSize)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return buffer;
}

void applySetting (VelaProcessor& processor, const velabench::BenchSetting& setting)
{
    for (const auto& [id, value] : setting.values)
    {
        auto* param = processor.getValueTreeState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }
}

void runProcessor (benchmark::State& state, const velabench::BenchSetting* setting)
{
    const int blockSize = (int) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;
    VelaProcessor processor;
    applySetting (processor, *setting);

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto noise = makeNoise (4, blockSize);
    auto buffer = noise;
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

const bool registered = []
{
    for (const auto& s : velabench::benchSettings())
        benchmark::RegisterBenchmark ((std::string ("BM_Processor/") + s.name).c_str(), runProcessor, &s)->Arg (512)->Arg (64);

    return true;
}();

// Baseline: copying the host block in, as every run above also does.
void BM_Baseline_BlockCopy (benchmark::State& state)
{
    const auto noise = makeNoise (4, 512);
    auto buffer = noise;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
} // namespace

BENCHMARK (BM_Baseline_BlockCopy);

namespace
{
// A block that carries an "OD Type" switch against ordinary blocks (OD on, drive 60 %), for a
// host that prepared `prepared` samples and hands over blocks of `block`. Arguments: prepared
// size, host block, mode (0: ordinary at "OD Type" 0, 1: ordinary at 1, 2: the type flips before
// every block, so half the blocks run each type: compare with the mean of modes 0 and 1). The
// flip's parameter call is timed with the block, so the switch figure is an upper bound.
void BM_OdTypeSwitch (benchmark::State& state)
{
    const int prepared = (int) state.range (0), blockSize = (int) state.range (1), mode = (int) state.range (2);
    juce::ScopedJuceInitialiser_GUI juce;
    VelaProcessor processor;
    applySetting (processor, { "od", "", { { "ov_vela_overdrv", 1.0f }, { "ov_vela_drive", 0.6f }, { "ov_vela_altdrivebtn", mode == 1 ? 1.0f : 0.0f } } });

    processor.setRateAndBufferSizeDetails (sampleRate, prepared);
    processor.prepareToPlay (sampleRate, prepared);

    auto* odType = processor.getValueTreeState().getParameter (VelaProcessor::paramAltOverDriveButton);
    const auto noise = makeNoise (4, blockSize);
    auto buffer = noise;
    juce::MidiBuffer midi;
    bool type = false;

    for (auto _ : state)
    {
        if (mode == 2)
        {
            type = ! type;
            odType->setValueNotifyingHost (type ? 1.0f : 0.0f);
        }

        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_OdTypeSwitch)->ArgNames ({ "prepared", "block", "mode" })->ArgsProduct ({ { 512, 8192 }, { 64, 512 }, { 0, 1, 2 } });
