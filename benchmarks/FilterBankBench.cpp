/*
 * Times the filter bank (Vela) and the resonance peak (MIIR2) in two ways. The first is
 * coefficient redesign alone, with frequencies moved by sweep on every iteration. The second is
 * per-block processing of fixed stereo noise at fixed settings. Each way has a JUCE baseline: a
 * single lowpass redesign, and one biquad per channel through ProcessorDuplicator. The redesign
 * benchmarks report time per iteration only; the processing benchmarks also report stereo frames
 * as items.
 */
#include "dsp/Vela.h"
#include "modules/MIIR2.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<double> makeNoise()
{
    juce::AudioBuffer<double> buffer (numChannels, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, (double) random.nextFloat() * 0.5 - 0.25);

    return buffer;
}

// Frequencies that move every iteration, as the smoothers do.
float sweep (int64_t iteration, float low, float high)
{
    // The value steps through 97 levels and repeats, never quite reaching high (at most 96/97 of
    // the span). For example, iteration 1000 gives 1000 % 97 = 30; with 1000 to 15000 that is 1000
    // + 14000·30/97 ≈ 5330.
    return low + (high - low) * (float) (iteration % 97) / 97.0f;
}
} // namespace

// Baseline: one biquad redesigned in place through JUCE's array factory.
static void BM_Baseline_OneBiquadRedesign (benchmark::State& state)
{
    juce::dsp::IIR::Coefficients<double>::Ptr coefficients = new juce::dsp::IIR::Coefficients<double>();
    int64_t i = 0;

    for (auto _ : state)
    {
        *coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeLowPass (sampleRate, sweep (i++, 1000.0f, 15000.0f), 1.0);
        benchmark::DoNotOptimize (coefficients->getRawCoefficients());
    }
}
BENCHMARK (BM_Baseline_OneBiquadRedesign);

// One per-block redesign of all six sections of the filter bank.
static void BM_Vela_RedesignAllSections (benchmark::State& state)
{
    Vela vela;
    vela.prepare (sampleRate, blockSize, numChannels);
    int64_t i = 0;

    for (auto _ : state)
    {
        // All four updates read the same i, so their frequencies move together; i is advanced only
        // after all of them.
        vela.updateHpfFilter (sweep (i, 20.0f, 7500.0f));
        vela.updateHighCutoffFilter (sweep (i, 1000.0f, 20000.0f));
        vela.updateNotchPeakFilter1 (sweep (i, 100.0f, 5000.0f), Vela::notch2, 2.355f, 1, 0);
        vela.updateNotchPeakFilter2 (sweep (i, 500.0f, 15000.0f), Vela::peak2, 6.6f, 1, 0);
        ++i;
        // Reading one section's raw coefficients keeps the redesign work observed.
        benchmark::DoNotOptimize (vela.getCoefficients (Vela::lpfSecondOrder).getRawCoefficients());
    }
}
BENCHMARK (BM_Vela_RedesignAllSections);

// The two resonance peaks' per-block redesign (both channels each).
static void BM_MIIR2_RedesignTwoPeaks (benchmark::State& state)
{
    MIIR2 hpfPeak, lpfPeak;
    for (auto* peak : { &hpfPeak, &lpfPeak })
        peak->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    int64_t i = 0;

    for (auto _ : state)
    {
        for (auto* peak : { &hpfPeak, &lpfPeak })
        {
            // Both channels get the same frequency, and each peak redesigns once, after both
            // channel frequencies are set.
            for (int ch = 0; ch < 2; ++ch)
                peak->setFrequency (ch, sweep (i, 40.0f, 7500.0f));
            peak->updateCoefficients();
        }
        ++i;
        benchmark::DoNotOptimize (lpfPeak.getCoefficients (1).getRawCoefficients());
    }
}
BENCHMARK (BM_MIIR2_RedesignTwoPeaks);

// Baseline: one juce::dsp::IIR::Filter (a biquad) per channel over a 512-sample stereo block.
static void BM_Baseline_OneIIRFilterPerChannel (benchmark::State& state)
{
    auto buffer = makeNoise();
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<double>, juce::dsp::IIR::Coefficients<double>> filter (
        juce::dsp::IIR::Coefficients<double>::makeLowPass (sampleRate, 5000.0));
    filter.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    // The block wraps buffer, which is never restored, so each iteration filters the previous
    // iteration's output.
    juce::dsp::AudioBlock<double> block (buffer);

    for (auto _ : state)
    {
        filter.process (juce::dsp::ProcessContextReplacing<double> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Baseline_OneIIRFilterPerChannel);

// The filter bank's six sections, all active, over a 512-sample stereo block.
static void BM_Vela_ProcessChain (benchmark::State& state)
{
    auto buffer = makeNoise();
    Vela vela;
    vela.prepare (sampleRate, blockSize, numChannels);
    // Every section's settings are fixed before timing starts, so the loop measures filtering
    // only.
    vela.updateHpfFilter (80.0f);
    vela.updateHighCutoffFilter (12000.0f);
    vela.updateNotchPeakFilter1 (500.0f, Vela::notch2, 2.355f, 1, 0);
    vela.updateNotchPeakFilter2 (3000.0f, Vela::peak2, 6.6f, 1, 0);
    juce::dsp::AudioBlock<double> block (buffer);

    for (auto _ : state)
    {
        vela.process (juce::dsp::ProcessContextReplacing<double> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_Vela_ProcessChain);

// One resonance peak (ramps, redesign and per-sample filtering) over a 512-sample stereo block.
static void BM_MIIR2_Process (benchmark::State& state)
{
    auto buffer = makeNoise();
    MIIR2 peak;
    peak.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    for (int ch = 0; ch < 2; ++ch)
    {
        peak.setFrequency (ch, 5000.0f);
        peak.setGain (ch, 4.0f);
        peak.setQ (ch, 3.0f);
    }

    for (auto _ : state)
    {
        // This uses the AudioBuffer overload directly; the settings above stay constant
        // throughout.
        peak.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_MIIR2_Process);
