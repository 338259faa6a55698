/*
 * Checks that the standalone renderer and the hosted VST3 give identical output. A synthetic
 * stereo input is written to a 32-bit WAV, and the renderer executable is run on it with a factory
 * preset, seed and block size. The same preset bytes are then wrapped as JUCE VST3 host state and
 * processed through the loaded VST3 in blocks of the same size, with a play head and the seed
 * passed through the environment. Every output sample of both channels must be equal, with no
 * tolerance, and the rendered output must not be silent.
 */
#include "TemporaryFolder.h"
#include "host/PluginHost.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

// The renderer links the core library; a DAW loads the VST3. Given the same input, state,
// block size, play positions and drift seed, the two must give the same samples.

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
// Given to the renderer as --seed and to the VST3 through VELA_DRIFT_SEED, so both sides use the
// same value.
constexpr int seed = 7;

// Reports an always-playing transport whose position, in samples and seconds, is whatever
// renderThroughVst3 stores before each processBlock: the start of that block.
struct PositionPlayHead : juce::AudioPlayHead
{
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / rate);
        info.setIsPlaying (true);
        return info;
    }
};

// Drums, a low tone and a noise bed: enough level to move the followers and the drive.
juce::AudioBuffer<float> testInput (int length)
{
    juce::AudioBuffer<float> audio (2, length);
    // A fixed seed gives the same noise on every run, so the input file and the hosted input hold
    // the same samples.
    juce::Random random (5);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        // The hit restarts every 0.25 s, four times a second, and decays with exp(-20 * beat): by
        // the end of a beat it is down to about e^-5 ≈ 0.0067.
        const double beat = std::fmod (t, 0.25);
        const double hit = std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * beat) * std::exp (-beat * 20.0);
        const double tone = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
        // The tone is added on the left and subtracted on the right, so the channels differ. Each
        // sample draws fresh noise for left, then right, and the noise stays within ±0.01.
        audio.setSample (0, i, (float) (0.5 * hit + tone + 0.02 * (random.nextDouble() - 0.5)));
        audio.setSample (1, i, (float) (0.5 * hit - tone + 0.02 * (random.nextDouble() - 0.5)));
    }

    return audio;
}

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    juce::WavAudioFormat wav;
    // Returns false if no writer can be made or the write fails.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // If the file cannot be read, the buffer stays empty, and the caller's sample-count assertion
    // then fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;

    if (reader != nullptr)
    {
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }

    return audio;
}

// The raw state blob in the form JUCE's VST3 hosting hands to the plug-in's component.
juce::MemoryBlock asVst3HostState (const juce::MemoryBlock& blob)
{
    // The preset bytes go base64-encoded into an IComponent child of a VST3PluginState element,
    // which copyXmlToBinary turns into the binary form setStateInformation takes.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (blob.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    return wrapped;
}

juce::AudioBuffer<float> renderThroughVst3 (const juce::MemoryBlock& blob, const juce::AudioBuffer<float>& input)
{
    // The plug-in reads the seed when it is created.
    setenv ("VELA_DRIFT_SEED", juce::String (seed).toRawUTF8(), 1);
    juce::AudioPluginFormatManager formats;
    juce::String error;
    auto plugin = velahost::loadPlugin (formats, velahost::Format::vst3, juce::File (VELA_VST3_BUNDLE), {}, rate, block, error);
    // The variable is removed again right after loading, so it only affects this one instance.
    unsetenv ("VELA_DRIFT_SEED");

    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    const auto state = asVst3HostState (blob);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    plugin->setNonRealtime (true);
    plugin->prepareToPlay (rate, block);

    PositionPlayHead playHead;
    plugin->setPlayHead (&playHead);

    // The loop processes latency extra samples of silence past the input and drops the first
    // latency output samples, so output lines up with input. For example, with a latency of 64 and
    // 120000 input samples, 120064 samples are processed, and block sample i lands at start + i -
    // 64.
    const int latency = plugin->getLatencySamples();
    const int length = input.getNumSamples();
    const int total = length + latency;
    juce::AudioBuffer<float> output (2, length);
    // At least two channels, or more if the plug-in has more inputs. Channels beyond the first two
    // are cleared each block and stay silent.
    juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), 2), block);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += block)
    {
        const int n = juce::jmin (block, total - start);
        // Only the last block is shorter. With no latency, 120000 samples give 234 full blocks of
        // 512 (119808 samples), then a block of 192.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();

        // Input is copied only while start is inside it. Blocks in the latency tail stay cleared
        // to zero.
        for (int ch = 0; ch < 2 && start < length; ++ch)
            buffer.copyFrom (ch, 0, input, ch, start, juce::jmin (n, length - start));

        playHead.position = start;
        plugin->processBlock (buffer, midi);

        for (int i = 0; i < n; ++i)
            if (start + i >= latency)
                for (int ch = 0; ch < 2; ++ch)
                    output.setSample (ch, start + i - latency, buffer.getSample (ch, i));
    }

    // The play head is detached before the local PositionPlayHead goes out of scope.
    plugin->setPlayHead (nullptr);
    plugin->releaseResources();
    return output;
}
} // namespace

TEST (RendererMatchesHost, Vst3GivesTheRenderersSamples)
{
    const auto folder = vela::test::makeTemporaryFolder ("vela-render-host");
    // 2.5 s at 48 kHz, which is 120000 samples.
    const auto input = testInput ((int) (rate * 2.5));
    const auto inputFile = folder.getChildFile ("in.wav");
    ASSERT_TRUE (writeFloatWav (inputFile, input));

    // Oversampling (latency), overdrive modules (their own random), drift and the followers.
    for (const char* name : {"Drum Bus Drive", "Guitar Auto-Wah"})
    {
        SCOPED_TRACE (name);
        const auto preset = juce::File (VELA_FACTORY_PRESET_DIR).getChildFile (juce::String (name) + ".VelaPreset");
        juce::MemoryBlock blob;
        ASSERT_TRUE (preset.loadFileAsData (blob));

        const auto outputFile = folder.getChildFile ("out.wav");
        juce::ChildProcess renderer;
        // The renderer gets the same block size and seed as the hosted path, and writes 32-bit
        // output.
        ASSERT_TRUE (renderer.start (juce::StringArray{VELA_RENDER_EXE, inputFile.getFullPathName(), outputFile.getFullPathName(),
                                                       "--preset", preset.getFullPathName(), "--seed", juce::String (seed),
                                                       "--block", juce::String (block), "--bits", "32", "--quiet"}));
        const auto messages = renderer.readAllProcessOutput();
        // The renderer's collected output is shown if it exits with an error.
        ASSERT_EQ (renderer.getExitCode(), 0u) << messages;

        // out.wav is overwritten for each preset.
        const auto rendered = readWav (outputFile);
        const auto hosted = renderThroughVst3 (blob, input);
        ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (hosted.getNumSamples(), input.getNumSamples());

        int differing = 0;
        float largest = 0.0f;

        // Samples are compared exactly. The count of differing samples and the largest difference
        // are only there to explain a failure.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                if (rendered.getSample (ch, i) != hosted.getSample (ch, i))
                {
                    ++differing;
                    largest = std::max (largest, std::abs (rendered.getSample (ch, i) - hosted.getSample (ch, i)));
                }

        EXPECT_EQ (differing, 0) << "largest difference " << largest;
        // Checks that channel 0 has some level, so two silent outputs cannot pass as a match.
        EXPECT_GT (rendered.getRMSLevel (0, 0, rendered.getNumSamples()), 0.01f);
    }

    folder.deleteRecursively();
}
