/*
 * Times MCompressor and MLimiter against JUCE's compressor on the same 512-sample stereo noise at
 * 48 kHz. runBlocks accepts any processor with a juce::dsp process(context) call. Each iteration
 * restores the noise from a fixed source and processes it in place, so every block sees the same
 * input rather than already-processed output.
 */
#include "modules/MCompressor.h"
#include "modules/MLimiter.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
// This spec gives a 48 kHz rate, a maximum block of 512 and 2 channels, and is shared by every
// prepare in the file.
const juce::dsp::ProcessSpec spec { sampleRate, blockSize, 2 };

// Noise around -12 dBFS: well above the thresholds below, so the gain curve runs on most samples.
juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, (random.nextDouble() * 2.0 - 1.0) * 0.5);

    return buffer;
}

template <typename Processor>
void runBlocks (benchmark::State& state, Processor& processor)
{
    const auto source = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);

    for (auto _ : state)
    {
        // The copy falls inside the timed loop, so its cost is part of every result.
        buffer.makeCopyOf (source, true);
        juce::dsp::AudioBlock<double> block (buffer);
        processor.process (juce::dsp::ProcessContextReplacing<double> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Items are stereo frames, 512 per iteration.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

// Baseline: JUCE's own compressor with the same settings.
static void BM_Baseline_JuceCompressor (benchmark::State& state)
{
    juce::dsp::Compressor<double> compressor;
    compressor.prepare (spec);
    compressor.setThreshold (-20.0);
    compressor.setRatio (4.0);
    compressor.setAttack (2.0);
    compressor.setRelease (100.0);
    runBlocks (state, compressor);
}
BENCHMARK (BM_Baseline_JuceCompressor);

static void BM_MCompressor_Peak (benchmark::State& state)
{
    MCompressor<double> compressor;
    compressor.prepare (spec);
    compressor.setThresholdDecibels (-20.0);
    compressor.setRatio (4.0);
    compressor.setAttackMs (2.0);
    compressor.setReleaseMs (100.0);
    runBlocks (state, compressor);
}
BENCHMARK (BM_MCompressor_Peak);

// The wet limiter's settings: both stages, make-up gain and clip.
static void BM_MLimiter_Mode3 (benchmark::State& state)
{
    MLimiter<double> limiter;
    limiter.setThresholdDecibels (-0.5);
    limiter.setFirstStageThresholdDecibels (10.0);
    limiter.setReleaseMs (1.0);
    limiter.setMode (MLimiter<double>::withOutputGainAndClip);
    limiter.prepare (spec);
    runBlocks (state, limiter);
}
BENCHMARK (BM_MLimiter_Mode3);
