#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace velarender
{
/** Audio read from a file, as float. */
struct AudioFile
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};

/** Reads a WAV, AIFF or FLAC file whole. On failure returns nothing and error says why. */
std::optional<AudioFile> readAudioFile (const juce::File& file, juce::String& error);

/** The formats an output file can have, by extension: ".wav", ".aif", ".aiff", ".flac". */
bool isKnownOutputExtension (const juce::File& file);

/** Bit depths a format writes; 32 means floating point where the format has it. */
juce::Array<int> bitDepthsFor (const juce::File& file);

/** Writes audio to file in the format its extension names. The file is replaced only once the
    new one is complete, so a failed write leaves what was there. */
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                     int bitsPerSample, juce::String& error);
} // namespace velarender
