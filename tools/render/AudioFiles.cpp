#include "AudioFiles.h"
#include "SafeFileWrite.h"

namespace velarender
{
namespace
{
    std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
    {
        const auto ext = file.getFileExtension().toLowerCase();

        if (ext == ".wav")
            return std::make_unique<juce::WavAudioFormat>();

        if (ext == ".aif" || ext == ".aiff")
            return std::make_unique<juce::AiffAudioFormat>();

        if (ext == ".flac")
            return std::make_unique<juce::FlacAudioFormat>();

        return {};
    }
} // namespace

std::optional<AudioFile> readAudioFile (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = file.isDirectory() ? "is a folder, not an audio file" : "no such file";
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = file.hasReadAccess() ? "not a readable WAV, AIFF or FLAC file" : "permission denied";
        return std::nullopt;
    }

    if (reader->lengthInSamples <= 0 || reader->numChannels == 0)
    {
        error = "holds no audio";
        return std::nullopt;
    }

    // A float buffer of a few hundred million samples is where a render stops making sense.
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
    {
        error = "is too long to render in one piece";
        return std::nullopt;
    }

    AudioFile result;
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (!reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        error = "could not be read to the end";
        return std::nullopt;
    }

    return result;
}

bool isKnownOutputExtension (const juce::File& file)
{
    return formatFor (file) != nullptr;
}

juce::Array<int> bitDepthsFor (const juce::File& file)
{
    if (auto format = formatFor (file))
        return format->getPossibleBitDepths();

    return {};
}

bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                     int bitsPerSample, juce::String& error)
{
    auto format = formatFor (file);

    if (format == nullptr)
    {
        error = "unknown output format " + file.getFileExtension().quoted() + " (use .wav, .aif, .aiff or .flac)";
        return false;
    }

    if (!format->getPossibleBitDepths().contains (bitsPerSample))
    {
        error = juce::String (bitsPerSample) + "-bit is not possible in " + format->getFormatName();
        return false;
    }

    return writeThroughTemporary (file, error, [&] (std::unique_ptr<juce::FileOutputStream> stream, juce::String& failure) {
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                                  (unsigned int) audio.getNumChannels(),
                                                                                  bitsPerSample, {}, 0));

        if (writer == nullptr)
        {
            failure = format->getFormatName() + " cannot hold " + juce::String (audio.getNumChannels()) + " channels at " + juce::String (sampleRate) + " Hz, " + juce::String (bitsPerSample) + "-bit";
            return false;
        }

        stream.release(); // the writer owns it now

        if (!writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            failure = "writing failed (disk full?)";
            return false;
        }

        return true;
    });
}
} // namespace velarender
