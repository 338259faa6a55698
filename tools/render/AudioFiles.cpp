/*
 * Reads and writes the audio files the renderer uses, choosing a JUCE format from the file
 * extension. readAudioFile loads a whole file into a float buffer after checking that it exists,
 * that it is audio, that it is not empty and that it is not too long. writeAudioFile checks the
 * extension and bit depth, then encodes inside writeFileChecked's callback. A BorrowedStream there
 * lets the writer delete its wrapper while the checked stream stays open. formatFor is the one map
 * from extension to format, used by isKnownOutputExtension, bitDepthsFor and writeAudioFile.
 */
#include "AudioFiles.h"

#include "util/CheckedFileWrite.h"

namespace velarender
{
namespace
{
    /** Lends the checked write's stream to an audio writer, which insists on owning and
        deleting the stream it is given. */
    class BorrowedStream final : public juce::OutputStream
    {
    public:
        // Only a reference is held, so deleting the wrapper leaves target open. target must
        // outlive the wrapper.
        explicit BorrowedStream (juce::OutputStream& s) : target (s) {}

        // Each call is passed straight through, so write failures and positions are the checked
        // stream's own.
        bool write (const void* data, size_t numBytes) override { return target.write (data, numBytes); }
        void flush() override { target.flush(); }
        bool setPosition (juce::int64 position) override { return target.setPosition (position); }
        juce::int64 getPosition() override { return target.getPosition(); }

    private:
        juce::OutputStream& target;
    };

    // The extension is lower-cased first, so ".WAV" and ".Flac" match. Any other extension, or
    // none, gives a null format.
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
        // A folder is told apart from a missing path so the message names the actual case.
        error = file.isDirectory() ? "is a folder, not an audio file" : "no such file";
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // createReaderFor gives null when no registered format recognises the file. The unique_ptr
    // frees the reader on every return path.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        // An existing file that no format opens is reported as a permission problem only when it
        // cannot be read.
        error = file.hasReadAccess() ? "not a readable WAV, AIFF or FLAC file" : "permission denied";
        return std::nullopt;
    }

    // Zero length or zero channels is rejected before any buffer is sized.
    if (reader->lengthInSamples <= 0 || reader->numChannels == 0)
    {
        error = "holds no audio";
        return std::nullopt;
    }

    // A float buffer of a few hundred million samples is where a render stops making sense.
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
    {
        // The limit is INT_MAX / 2, about 1.07 billion samples, roughly 6.2 hours at 48 kHz. This
        // also keeps the int casts below in range.
        error = "is too long to render in one piece";
        return std::nullopt;
    }

    AudioFile result;
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    // The two true flags ask the reader to fill the buffer from both its left and right source
    // channels.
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

// An unknown extension gives an empty list.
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
        // The message quotes the extension as given, e.g. ".mp3", and lists the accepted ones.
        error = "unknown output format " + file.getFileExtension().quoted() + " (use .wav, .aif, .aiff or .flac)";
        return false;
    }

    // The depth is checked before any file is opened, so a bad depth leaves the target untouched.
    if (!format->getPossibleBitDepths().contains (bitsPerSample))
    {
        error = juce::String (bitsPerSample) + "-bit is not possible in " + format->getFormatName();
        return false;
    }

    // The lambda runs with the checked stream, and its Result becomes the result of the whole
    // write.
    const auto result = vela::writeFileChecked (file, [&] (juce::OutputStream& out) {
        // The wrapper stays owned here until a writer exists, so it is freed here if
        // createWriterFor returns null.
        auto borrowed = std::make_unique<BorrowedStream> (out);
        // No metadata is passed and quality option 0 is used. The channel count comes from the
        // buffer.
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (borrowed.get(), sampleRate,
                                                                                  (unsigned int) audio.getNumChannels(),
                                                                                  bitsPerSample, {}, 0));

        if (writer == nullptr)
            return juce::Result::fail (format->getFormatName() + " cannot hold " + juce::String (audio.getNumChannels()) + " channels at " + juce::String (sampleRate) + " Hz, " + juce::String (bitsPerSample) + "-bit");

        borrowed.release(); // the writer owns it now

        // The writer's header goes out when it is deleted, which must happen before the file is
        // closed; a failure there is kept by the checked stream.
        const bool written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        // Deleting the writer also deletes the BorrowedStream, leaving out open for
        // writeFileChecked to finish and commit.
        writer.reset();

        return written ? juce::Result::ok() : juce::Result::fail ("the encoder failed");
    });

    // On success the error message is empty, so error is cleared as well.
    error = result.getErrorMessage();
    return result.wasOk();
}
} // namespace velarender
