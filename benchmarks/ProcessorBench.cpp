#include "plugin/VelaProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> makeNoise (int channels)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return buffer;
}
} // namespace

// Baseline: what it costs just to copy a host block in and out in double.
static void BM_Baseline_FloatDoubleRoundTrip (benchmark::State& state)
{
    auto buffer = makeNoise (4);
    juce::AudioBuffer<double> copy (4, blockSize);

    for (auto _ : state)
    {
        copy.makeCopyOf (buffer, true);
        buffer.makeCopyOf (copy, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Baseline_FloatDoubleRoundTrip);

// The whole plug-in at its defaults, 48 kHz stereo plus stereo sidechain, 512-sample blocks.
static void BM_Processor_Defaults (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VelaProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    auto buffer = makeNoise (4);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Processor_Defaults);
