#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velahost
{
enum class Format
{
    vst3,
    lv2
};

/** Loads one plug-in as a host would: a VST3 bundle path, or an LV2 bundle path
    (the plug-in is then picked by its URI from that bundle's folder). */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormatManager& formats,
                                                       Format format,
                                                       const juce::File& bundle,
                                                       const juce::String& lv2Uri,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error);

/** Turns a plug-in's sidechain bus on or off, keeping its main buses stereo. */
bool setSidechainEnabled (juce::AudioProcessor& plugin, bool enabled);

/** Finds a hosted parameter by the plug-in's own identifier, whichever form the format gives it. */
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& id);

/** Processes a whole buffer through the plug-in in blocks; channels beyond the buffer are silent. */
void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& audio, int blockSize);

} // namespace velahost
