// The demo's small host: makes a test signal, or runs a WAV file through a plug-in
// loaded the way a DAW loads it.
//
//   vela_demo_host --make-signal out/signal.wav
//   vela_demo_host --plugin "~/.vst3/Vela Strix.vst3" --in out/signal.wav --out out/processed.wav [--set ov_vela_hcut=800 ...]

#include "host/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
// Rate of the generated test file only. Processing runs at whatever rate the input file has.
constexpr double demoRate = 48000.0;
constexpr int demoBlock = 512;

// Four seconds of a drum-like loop over a detuned saw chord: something a filter can be heard on.
juce::AudioBuffer<float> makeSignal()
{
    // Four seconds at 48 kHz is 192000 samples per channel.
    const int length = (int) (demoRate * 4.0);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    // A fixed seed makes the hat noise, and so the written file, the same on every run.
    juce::Random random (7);

    const double chord[] = { 110.0, 164.81, 220.0, 277.18 };

    for (int i = 0; i < length; ++i)
    {
        const double t = i / demoRate;
        // beat is the time since the last half-second mark. The kick sweeps from 170 Hz (50 + 120)
        // down toward 50 Hz and fades as exp(-8 * beat).
        const double beat = std::fmod (t, 0.5);
        const double kick = std::sin (2.0 * juce::MathConstants<double>::pi * (50.0 + 120.0 * std::exp (-beat * 30.0)) * beat)
                            * std::exp (-beat * 8.0);
        // The hat is a 30 ms noise burst, peaking at 0.15, that starts 0.25 s after each kick.
        const double hat = std::fmod (t + 0.25, 0.5) < 0.03 ? (random.nextDouble() * 2.0 - 1.0) * 0.15 : 0.0;

        double left = 0.0, right = 0.0;

        for (double f : chord)
        {
            // Each chord note is a saw in the range -1 to 1, tuned 0.3% up on the left and 0.3%
            // down on the right so the two sides differ. Four notes scaled by 0.06 reach at most
            // 0.24.
            left += 2.0 * std::fmod (t * f * 1.003, 1.0) - 1.0;
            right += 2.0 * std::fmod (t * f * 0.997, 1.0) - 1.0;
        }

        out.setSample (0, i, (float) (0.5 * kick + hat + 0.06 * left));
        out.setSample (1, i, (float) (0.5 * kick + hat + 0.06 * right));
    }

    return out;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.getParentDirectory().createDirectory();
    // The old file is deleted first because a FileOutputStream opened on an existing file writes
    // after its old contents.
    file.deleteFile();

    juce::WavAudioFormat wav;
    // Writes 24-bit samples with as many channels as the buffer has.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate,
                                                                          (unsigned int) audio.getNumChannels(), 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::File argFile (const juce::String& path)
{
    // Every '~' is replaced by the home directory. Relative paths resolve against the current
    // working directory, and absolute ones stay as they are.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path.replace ("~", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()));
}

int fail (const juce::String& message)
{
    std::cerr << "vela_demo_host: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    // Keeps JUCE initialised, with its message manager, for the whole run, which spans the
    // plug-in's lifetime.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // --make-signal is recognised only as the sole option, followed by exactly one path.
    if (args.size() == 2 && args[0] == "--make-signal")
    {
        if (! writeWav (argFile (args[1]), makeSignal(), demoRate))
            return fail ("could not write " + args[1]);

        std::cout << "wrote " << argFile (args[1]).getFullPathName() << std::endl;
        return 0;
    }

    juce::String pluginPath, inPath, outPath;
    juce::StringPairArray settings;

    // Arguments are read in pairs, and an unpaired last argument is ignored. --set splits at the
    // first '='; without one, the whole word is the ID and the value is empty. A repeated ID keeps
    // its last value.
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        if (args[i] == "--plugin") pluginPath = args[i + 1];
        else if (args[i] == "--in") inPath = args[i + 1];
        else if (args[i] == "--out") outPath = args[i + 1];
        else if (args[i] == "--set") settings.set (args[i + 1].upToFirstOccurrenceOf ("=", false, false),
                                                   args[i + 1].fromFirstOccurrenceOf ("=", false, false));
        else return fail ("unknown option " + args[i]);
    }

    if (pluginPath.isEmpty() || inPath.isEmpty() || outPath.isEmpty())
        return fail ("usage: --make-signal FILE | --plugin VST3 --in WAV --out WAV [--set ID=VALUE ...]");

    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (argFile (inPath)));

    if (reader == nullptr)
        return fail ("cannot read " + inPath);

    // The buffer gets at least two channels, whatever the file holds.
    juce::AudioBuffer<float> audio ((int) juce::jmax (2u, reader->numChannels), (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);

    juce::AudioPluginFormatManager pluginFormats;
    juce::String error;
    // The plug-in is created at the input file's rate, not at demoRate.
    auto plugin = velahost::loadPlugin (pluginFormats, velahost::Format::vst3, argFile (pluginPath), {},
                                        reader->sampleRate, demoBlock, error);

    if (plugin == nullptr)
        return fail ("cannot load " + pluginPath + ": " + error);

    // The second input bus is switched off so the plug-in processes only the main input; the
    // result is not checked.
    velahost::setSidechainEnabled (*plugin, false);

    for (const auto& key : settings.getAllKeys())
    {
        auto* param = velahost::findParameter (*plugin, key);

        if (param == nullptr)
            return fail ("no parameter " + key);

        // The plug-in's own text rules turn "800" or "2k" into its value.
        param->setValueNotifyingHost (param->getValueForText (settings[key]));
    }

    // The plug-in is prepared only after the parameters are set. It then processes the buffer in
    // place and is released before the buffer is written out.
    plugin->prepareToPlay (reader->sampleRate, demoBlock);
    velahost::processInBlocks (*plugin, audio, demoBlock);
    plugin->releaseResources();

    if (! writeWav (argFile (outPath), audio, reader->sampleRate))
        return fail ("could not write " + outPath);

    std::cout << "processed " << audio.getNumSamples() << " samples through " << plugin->getName()
              << " into " << argFile (outPath).getFullPathName() << std::endl;
    return 0;
}
