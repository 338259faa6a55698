#include "Renderer.h"

#include "plugin/DriftSeed.h"
#include "presets/StateBlob.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

namespace velarender
{
juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    info.setIsPlaying (true);
    return info;
}

bool isPluginState (const juce::MemoryBlock& blob)
{
    const auto xml = vela::readStateXml (blob.getData(), blob.getSize());
    return xml != nullptr && xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile);
}

void configure (VelaProcessor& processor, const RenderRequest& request)
{
    // Seeded first, as a plug-in seeded through the environment is at construction. Without
    // a seed the drifts are random, but still timed by the render position as in a live
    // session: the wall clock runs many times faster than an offline render would play.
    vela::seedDrifts (processor, request.seed ? *request.seed : juce::Random::getSystemRandom().nextInt64());

    if (!request.state.isEmpty())
        processor.setStateInformation (request.state.getData(), (int) request.state.getSize());

    for (const auto& a : request.assignments)
        apply (processor.getValueTreeState(), a);
}

RenderResult render (const RenderRequest& request)
{
    const int channels = juce::jlimit (1, 2, request.input.getNumChannels());
    const int length = request.input.getNumSamples();
    const int block = juce::jmax (1, request.blockSize);

    VelaProcessor processor;

    // A mono file runs through the mono layout, as on a mono track.
    if (channels == 1)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        processor.setBusesLayout (layout);
    }

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (request.sampleRate, block);

    RenderPlayHead playHead;
    playHead.sampleRate = request.sampleRate;
    processor.setPlayHead (&playHead);

    configure (processor, request);
    processor.prepareToPlay (request.sampleRate, block);

    RenderResult result;
    result.latencySamples = processor.getLatencySamples();
    processor.getStateInformation (result.finalState);

    using P = vela::ParamIndex;
    result.filterActive = {processor.getParameterValue (P::pHpfAvtBtn) > 0.5f,
                           processor.getParameterValue (P::paramHighcutOnOffButton) > 0.5f,
                           processor.getParameterValue (P::paramRangeInOutOneSlider) > 0.5f,
                           processor.getParameterValue (P::paramRangeInOutTwoSlider) > 0.5f};

    const int latency = juce::jmax (0, result.latencySamples);
    const int trim = request.keepLatency ? 0 : latency;
    const int total = length + latency; // the tail the latency holds back is rendered too
    const int hostChannels = processor.getTotalNumInputChannels();
    const int mainChannels = processor.getMainBusNumInputChannels();

    result.output.setSize (channels, total - trim);
    result.output.clear();
    result.cutoffs.reserve ((size_t) (total / block + 1));

    juce::AudioBuffer<float> buffer (juce::jmax (hostChannels, processor.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += block)
    {
        const int n = juce::jmin (block, total - start);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();

        const int inputCount = juce::jlimit (0, n, length - start);

        for (int ch = 0; ch < mainChannels && inputCount > 0; ++ch)
            buffer.copyFrom (ch, 0, request.input, juce::jmin (ch, request.input.getNumChannels() - 1), start, inputCount);

        // The sidechain bus follows the main channels; a mono sidechain feeds both of its channels.
        const int sidechainCount = juce::jlimit (0, n, request.sidechain.getNumSamples() - start);

        for (int ch = mainChannels; ch < hostChannels && sidechainCount > 0 && request.sidechain.getNumChannels() > 0; ++ch)
            buffer.copyFrom (ch, 0, request.sidechain, juce::jmin (ch - mainChannels, request.sidechain.getNumChannels() - 1),
                             start, sidechainCount);

        playHead.samplePosition = start;
        processor.processBlock (buffer, midi);

        // Stamped with the input time of the block, which the trimmed output lines up with.
        if (start < length)
            result.cutoffs.push_back ({(double) start / request.sampleRate,
                                       {processor.getTelemetry().getSmoothedCutoff (0), processor.getTelemetry().getSmoothedCutoff (1),
                                        processor.getTelemetry().getSmoothedCutoff (2), processor.getTelemetry().getSmoothedCutoff (3)}});

        // Copy what lies past the trimmed latency into the output.
        const int from = juce::jmax (start, trim);

        if (from < start + n)
            for (int ch = 0; ch < channels; ++ch)
                result.output.copyFrom (ch, from - trim, buffer, ch, from - start, start + n - from);

        if (request.progress && (start / block) % 64 == 0)
            request.progress ((double) start / total);
    }

    if (request.progress)
        request.progress (1.0);

    processor.setPlayHead (nullptr);
    processor.releaseResources();
    return result;
}
} // namespace velarender
