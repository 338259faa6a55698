/*
 * Times reading a saved plug-in state back into XML on one shared blob, once through the
 * framework's plain reader and once through vela::readStateXml, so the two per-byte throughputs
 * can be compared directly. The blob comes from a processor whose parameters were all set from a
 * seeded random sequence, and it is built once on first use, so neither timed loop pays for
 * building it.
 */
#include "presets/StateBlob.h"
#include "plugin/VelaProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock savedState()
{
    juce::ScopedJuceInitialiser_GUI juce;
    VelaProcessor processor;
    juce::Random random (5);

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

const juce::MemoryBlock& stateBlob()
{
    // A function-local static: built on the first call, before the first timed loop starts, and
    // then shared by both benchmarks.
    static const auto blob = savedState();
    return blob;
}
} // namespace

// Baseline: the framework's unscreened reader on a typical saved state.
static void BM_Baseline_FrameworkGetXmlFromBinary (benchmark::State& state)
{
    const auto& blob = stateBlob();

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()));

    state.SetBytesProcessed (state.iterations() * (int64_t) blob.getSize());
}
BENCHMARK (BM_Baseline_FrameworkGetXmlFromBinary);

// The same read with the UTF-8 and well-formedness screen in front.
static void BM_ScreenedReadStateXml (benchmark::State& state)
{
    const auto& blob = stateBlob();

    for (auto _ : state)
        benchmark::DoNotOptimize (vela::readStateXml (blob.getData(), blob.getSize()));

    state.SetBytesProcessed (state.iterations() * (int64_t) blob.getSize());
}
BENCHMARK (BM_ScreenedReadStateXml);
