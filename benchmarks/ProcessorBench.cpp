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

struct Setting
{
    const juce::String& id;
    float value;
};

void runProcessor (benchmark::State& state, std::initializer_list<Setting> settings)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VelaProcessor processor;

    for (const auto& s : settings)
    {
        auto* param = processor.getValueTreeState().getParameter (s.id);
        param->setValueNotifyingHost (param->convertTo0to1 (s.value));
    }

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto noise = makeNoise (4);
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
} // namespace

// Baseline: copying the host block in, as every run below also does.
static void BM_Baseline_BlockCopy (benchmark::State& state)
{
    const auto noise = makeNoise (4);
    auto buffer = noise;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Baseline_BlockCopy);

// The whole plug-in, 48 kHz stereo plus stereo sidechain, 512-sample blocks.
static void BM_Processor_Defaults (benchmark::State& state) { runProcessor (state, {}); }
static void BM_Processor_Bypassed (benchmark::State& state) { runProcessor (state, { { VelaProcessor::paramOnOffToggle, 0.0f } }); }
static void BM_Processor_Overdrive (benchmark::State& state)
{
    runProcessor (state, { { VelaProcessor::paramOverDriveButton, 1.0f }, { VelaProcessor::paramDriveSlider, 0.6f } });
}
static void BM_Processor_OversamplingVint (benchmark::State& state)
{
    runProcessor (state, { { VelaProcessor::paramOversamplingButton, 1.0f }, { VelaProcessor::paramOversamplingTypeSlider, 0.0f } });
}
static void BM_Processor_OversamplingIntel (benchmark::State& state)
{
    runProcessor (state, { { VelaProcessor::paramOversamplingButton, 1.0f }, { VelaProcessor::paramOversamplingTypeSlider, 1.0f } });
}
static void BM_Processor_OversamplingHD (benchmark::State& state)
{
    runProcessor (state, { { VelaProcessor::paramOversamplingButton, 1.0f }, { VelaProcessor::paramOversamplingTypeSlider, 2.0f } });
}
static void BM_Processor_AnalogLowPass (benchmark::State& state)
{
    runProcessor (state, { { VelaProcessor::pLpfTypeBtn, 1.0f }, { VelaProcessor::paramHighCutoff, 2000.0f } });
}

BENCHMARK (BM_Processor_Defaults);
BENCHMARK (BM_Processor_Bypassed);
BENCHMARK (BM_Processor_Overdrive);
BENCHMARK (BM_Processor_OversamplingVint);
BENCHMARK (BM_Processor_OversamplingIntel);
BENCHMARK (BM_Processor_OversamplingHD);
BENCHMARK (BM_Processor_AnalogLowPass);
