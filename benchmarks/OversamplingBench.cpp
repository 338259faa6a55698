#include "dsp/HalfBandOversampler.h"
#include "dsp/OverSampling.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextDouble() * 0.5 - 0.25);

    return buffer;
}
} // namespace

// Baseline: JUCE's 2x half-band equiripple oversampler, maximum quality, up and down.
static void BM_Baseline_JuceOversampling2x (benchmark::State& state)
{
    juce::dsp::Oversampling<double> os (2, 1, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, false);
    os.initProcessing (blockSize);
    os.reset();

    const auto source = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = os.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        os.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Baseline_JuceOversampling2x);

// The "Vint." round trip: sample-and-hold up, windowed-sinc down.
static void BM_OverSampling_Vint2x (benchmark::State& state)
{
    OverSampling os;
    os.prepare ((float) sampleRate, blockSize, 2);

    const auto source = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize), up (2, 2 * blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        os.process (buffer, up);
        benchmark::DoNotOptimize (up.getReadPointer (0));
        os.decimator (buffer, up);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_OverSampling_Vint2x);

// The two halves of the round trip on their own.
static void BM_OverSampling_Vint2x_UpOnly (benchmark::State& state)
{
    OverSampling os;
    os.prepare ((float) sampleRate, blockSize, 2);

    const auto source = makeNoise();
    juce::AudioBuffer<double> up (2, 2 * blockSize);

    for (auto _ : state)
    {
        os.process (source, up);
        benchmark::DoNotOptimize (up.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_OverSampling_Vint2x_UpOnly);

static void BM_Decimator_2x (benchmark::State& state)
{
    Decimator<double> decimator;
    decimator.initialize (sampleRate, 0.43 * sampleRate, 2, 80);

    std::vector<double> in (2 * blockSize, 0.1), out (blockSize);

    for (auto _ : state)
    {
        // Two channels' worth, as in the round trip.
        for (int ch = 0; ch < 2; ++ch)
            decimator.decimate (in.data(), out.data(), in.size());

        benchmark::DoNotOptimize (out.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Decimator_2x);

// Round trips of noise through each oversampler, per block, with nothing done at the raised
// rate. Works for JUCE's class and ours, which share their calls.
template <typename Oversampler>
static void runRoundTrips (benchmark::State& state, std::initializer_list<Oversampler*> oversamplers)
{
    for (auto* os : oversamplers)
    {
        os->initProcessing (blockSize);
        os->reset();
    }

    const auto source = makeNoise();
    juce::AudioBuffer<double> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        juce::dsp::AudioBlock<double> block (buffer);

        for (auto* os : oversamplers)
        {
            auto up = os->processSamplesUp (block);
            benchmark::DoNotOptimize (up.getChannelPointer (0));
            os->processSamplesDown (block);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Reference for "HD": JUCE's own 8x FIR oversampling (three half-band equiripple stages,
// maximum quality) round trip, twice per block, as two oversampled colour stages would use it.
static void BM_Reference_JuceOversampling8xTwoStages (benchmark::State& state)
{
    using OS = juce::dsp::Oversampling<double>;
    OS first (2, 3, OS::filterHalfBandFIREquiripple, true, false), second (2, 3, OS::filterHalfBandFIREquiripple, true, false);
    runRoundTrips<OS> (state, { &first, &second });
}
BENCHMARK (BM_Reference_JuceOversampling8xTwoStages);

// The same two 8x round trips with the own half-band oversampler (same filters, same results).
static void BM_HalfBandOversampler8xTwoStages (benchmark::State& state)
{
    HalfBandOversampler first (2, 3), second (2, 3);
    runRoundTrips<HalfBandOversampler> (state, { &first, &second });
}
BENCHMARK (BM_HalfBandOversampler8xTwoStages);

// One 2x round trip ("Intel."), beside JUCE's above.
static void BM_HalfBandOversampler2x (benchmark::State& state)
{
    HalfBandOversampler os (2, 1);
    runRoundTrips<HalfBandOversampler> (state, { &os });
}
BENCHMARK (BM_HalfBandOversampler2x);
