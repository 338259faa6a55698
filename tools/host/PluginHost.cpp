/*
 * Loads a VST3 or LV2 plug-in through JUCE's plug-in format manager and offers helpers that switch
 * its second input bus on or off, find a parameter by identifier whichever format it came through,
 * and run a buffer through it in place. The demo host calls them in order: loadPlugin, then
 * setSidechainEnabled and findParameter, then prepareToPlay on the plug-in, then processInBlocks.
 */
#include "PluginHost.h"

namespace velahost
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormatManager& formats,
                                                       Format format,
                                                       const juce::File& bundle,
                                                       const juce::String& lv2Uri,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error)
{
    // Default formats are added only to an empty manager. If several formats share the name, the
    // last one wins.
    if (formats.getNumFormats() == 0)
        formats.addDefaultFormats();

    const juce::String formatName = format == Format::vst3 ? "VST3" : "LV2";
    juce::AudioPluginFormat* pluginFormat = nullptr;

    for (auto* f : formats.getFormats())
        if (f->getName() == formatName)
            pluginFormat = f;

    if (pluginFormat == nullptr)
    {
        error = formatName + " hosting is not available";
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::vst3)
    {
        pluginFormat->findAllTypesForFile (found, bundle.getFullPathName());
    }
    else
    {
        // For LV2, the bundle's parent directory is scanned first, and the type is then looked up
        // by URI rather than by file.
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        pluginFormat->findAllTypesForFile (found, lv2Uri);
    }

    if (found.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return {};
    }

    // Only the first description found is instantiated. On failure the result is null and error
    // holds JUCE's message.
    return formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);
}

bool setSidechainEnabled (juce::AudioProcessor& plugin, bool enabled)
{
    auto layout = plugin.getBusesLayout();

    // With no second input bus, a request to disable counts as done and a request to enable fails.
    if (layout.inputBuses.size() < 2)
        return ! enabled;

    layout.inputBuses.getReference (1) = enabled ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    return plugin.setBusesLayout (layout);
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& id)
{
    // VST3 hosts see a 31-bit hash of the identifier; LV2 hosts see the identifier itself.
    const auto vst3Id = juce::String ((juce::int32) (id.hashCode() & 0x7fffffff));

    // Returns the first parameter whose ID is the plain identifier, its VST3 hash, or a URI ending
    // in ':' plus the identifier. Parameters that are not HostedAudioProcessorParameter are
    // skipped.
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        {
            const auto hostedId = hosted->getParameterID();

            if (hostedId == id || hostedId == vst3Id || hostedId.endsWith (":" + id))
                return p;
        }

    return nullptr;
}

void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    // The block gets as many channels as the plug-in's wider side. Clearing it each time gives
    // silence to channels the buffer lacks, such as a sidechain. setSize keeps its storage, so
    // 1000 samples in blocks of 512 reuse it for 512 and then 488.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        block.setSize (channels, n, false, false, true);
        block.clear();

        for (int ch = 0; ch < juce::jmin (channels, audio.getNumChannels()); ++ch)
            block.copyFrom (ch, 0, audio, ch, start, n);

        plugin.processBlock (block, midi);

        // Only output channels that also exist in audio are copied back; audio's other channels
        // keep their input.
        for (int ch = 0; ch < juce::jmin (plugin.getTotalNumOutputChannels(), audio.getNumChannels()); ++ch)
            audio.copyFrom (ch, start, block, ch, 0, n);
    }
}

} // namespace velahost
