// Checks for the Ardour session test (run-daw-test.sh): what the plug-in itself holds after a
// state restore, and what an exported file contains. It loads the built binaries through
// JUCE's hosting and reads audio with JUCE's readers; it never links the product code.
//
//   vela_daw_check truth  vst3|lv2 BUNDLE URI STATE_FILE   the 56 values a restored instance holds
//   vela_daw_check merge  LEFT.wav RIGHT.wav OUT.wav       two mono files into one stereo file
//   vela_daw_check audio  EXPORT.wav REFERENCE.wav INPUT.wav SKIP_SECONDS MAX_DIFF MAX_HF_DB
//   vela_daw_check controls vst3|lv2 TRUTH REPORT TAG [--latency-only]
//                                                        Ardour's controls (session.lua's report)
//                                                        against the truth, and the latency
//   vela_daw_check unbase64 IN OUT                       JUCE's base64 (the LV2 state) to bytes
//
// "truth" reads a state file as the host stored it: for vst3 a .vstpreset image (Ardour's
// <chunk>), for lv2 the plug-in's state blob. It prints one line per parameter: id, name, plain value and
// normalised value, then "latency N" after preparing at 48 kHz.
//
// "audio" checks the export: every sample finite and within [-4, 4]; its difference from the
// reference (the renderer's output) after SKIP_SECONDS at the best lag within ±256 samples;
// and its energy above 5 kHz against the input's. Exit code 0 when every check passes.

#include "host/HostTestSupport.h"
#include "host/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <cstring>

namespace
{
using hosttest::allIds;

constexpr double rate = 48000.0;
constexpr int blockSize = 1024;

int fail (const juce::String& message)
{
    std::fprintf (stderr, "vela_daw_check: %s\n", message.toRawUTF8());
    return 1;
}

std::unique_ptr<juce::AudioBuffer<float>> readAudio (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return {};

    auto buffer = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (buffer.get(), 0, (int) reader->lengthInSamples, 0, true, true);

    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;

    return buffer;
}

bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out (stream.release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (out.get(), sampleRate, (unsigned) audio.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        return false;

    out.release(); // the writer owns the stream now
    const bool written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset(); // flushes and closes
    return written;
}

/** The plug-in's own blob ("VC2!" + length + XML) inside a host's state image. */
juce::MemoryBlock blobIn (const juce::MemoryBlock& image)
{
    const auto* bytes = static_cast<const char*> (image.getData());

    for (size_t i = 0; i + 4 <= image.getSize(); ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            return { bytes + i, image.getSize() - i };

    return {};
}

/** The plain values the plug-in's state blob ("VC2!" + XML) holds, by parameter id. */
std::map<juce::String, double> plainValuesIn (const juce::MemoryBlock& blob)
{
    std::map<juce::String, double> result;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

    if (xml != nullptr)
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            result[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");

    return result;
}

int truth (const juce::String& formatName, const juce::File& bundle, const juce::String& uri, const juce::File& stateFile)
{
    juce::MemoryBlock state;

    if (! stateFile.loadFileAsData (state) || state.isEmpty())
        return fail ("cannot read " + stateFile.getFullPathName());

    const auto format = formatName == "vst3" ? velahost::Format::vst3 : velahost::Format::lv2;
    juce::AudioPluginFormatManager formats;
    juce::String error;
    auto plugin = velahost::loadPlugin (formats, format, bundle, uri, rate, blockSize, error);

    if (plugin == nullptr)
        return fail (error);

    // Ardour keeps a VST3's state as a .vstpreset image, which JUCE's VST3 hosting reads; the
    // LV2 wrapper's state is the plug-in's blob itself. Either holds the blob: the plug-in's
    // own values are read from it directly.
    const auto plain = plainValuesIn (blobIn (state));

    if (plain.size() != std::size (allIds))
        return fail ("the state holds " + juce::String ((int) plain.size()) + " parameter values, not 56");

    if (format == velahost::Format::vst3)
    {
        struct PresetSetter : public juce::ExtensionsVisitor
        {
            const juce::MemoryBlock& preset;
            bool applied = false;

            explicit PresetSetter (const juce::MemoryBlock& p) : preset (p) {}
            void visitVST3Client (const VST3Client& client) override { applied = client.setPreset (preset); }
        } setter (state);

        plugin->getExtensions (setter);

        if (! setter.applied)
            return fail ("JUCE's VST3 hosting refused the state " + stateFile.getFullPathName());
    }

    // JUCE's LV2 hosting has no way in for a wrapper's state blob: the values go in one by one.
    // A stepped parameter is an enumeration there, whose text-to-value knows only its labels:
    // those that count whole steps from 0 (every switch and selector that decides the latency)
    // go in by their step instead.
    if (format == velahost::Format::lv2)
        for (const auto& [id, value] : plain)
            if (auto* parameter = velahost::findParameter (*plugin, id))
            {
                const int steps = parameter->getNumSteps();
                const bool wholeStep = parameter->isDiscrete() && steps > 1 && value >= 0.0 && value <= steps - 1
                                       && value == std::floor (value);

                parameter->setValueNotifyingHost (wholeStep ? (float) (value / (steps - 1))
                                                            : parameter->getValueForText (juce::String (value, 9)));
            }

    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    for (const auto* id : allIds)
    {
        auto* parameter = velahost::findParameter (*plugin, id);

        if (parameter == nullptr)
            return fail (juce::String ("no parameter ") + id);

        const auto found = plain.find (id);

        if (found == plain.end())
            return fail (juce::String ("the state lacks ") + id);

        const double normalised = format == velahost::Format::vst3 ? parameter->getValue() : -1.0;
        std::printf ("%s\t%s\t%.9g\t%.9g\n", id, parameter->getName (100).toRawUTF8(), found->second, normalised);
    }

    std::printf ("latency\t%d\n", plugin->getLatencySamples());
    return 0;
}

/** Ardour's controls as session.lua reported them under a tag: name, value, and the rest. */
struct ArdourControl
{
    juce::String name;
    double value;
    juce::String text;
};

int controls (const juce::String& formatName, const juce::File& truthFile, const juce::File& reportFile, const juce::String& tag,
              bool latencyOnly)
{
    const bool vst3 = formatName == "vst3";
    std::vector<ArdourControl> ardour;
    int ardourLatency = -1, truthLatency = -2;

    for (const auto& line : juce::StringArray::fromLines (reportFile.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");

        if (fields.size() >= 7 && fields[0] == "control" && fields[1] == tag)
            ardour.push_back ({ fields[2], fields[3].getDoubleValue(), fields[7] });
        else if (fields.size() >= 3 && fields[0] == "latency" && fields[1] == tag)
            ardourLatency = fields[2].getIntValue();
    }

    int matched = 0, total = 0;

    for (const auto& line : juce::StringArray::fromLines (truthFile.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");

        if (fields.size() == 2 && fields[0] == "latency")
            truthLatency = fields[1].getIntValue();

        if (fields.size() != 4)
            continue;

        ++total;
        // The VST3's controls are normalised; the LV2's are the plug-in's own units.
        const double expected = vst3 ? fields[3].getDoubleValue() : fields[2].getDoubleValue();
        const double tolerance = 1e-4 * juce::jmax (1.0, std::abs (expected));
        bool found = false, equal = false;
        juce::String seen;

        // Ardour names a VST3 control after the parameter (a name may appear twice: the
        // wrapper adds a "Bypass" of its own, and one must match), an LV2 one by its URI.
        for (const auto& control : ardour)
            if (vst3 ? control.name == fields[1] : control.name.endsWith (":" + fields[0]))
            {
                found = true;
                equal = equal || std::abs (control.value - expected) <= tolerance;
                seen << control.value << " (" << control.text << ") ";
            }

        if (equal)
            ++matched;
        else
            std::printf ("  %s \"%s\": plug-in %s, Ardour %s\n", fields[0].toRawUTF8(), fields[1].toRawUTF8(),
                         juce::String (expected).toRawUTF8(), found ? seen.toRawUTF8() : "no such control");
    }

    std::printf ("  %s: %d of %d controls show the plug-in's value; latency: Ardour %d, plug-in %d\n", tag.toRawUTF8(),
                 matched, total, ardourLatency, truthLatency);
    if (latencyOnly)
        return ardourLatency == truthLatency ? 0 : 1;

    return matched == total && total == (int) std::size (allIds) && ardourLatency == truthLatency ? 0 : 1;
}

int unbase64 (const juce::File& in, const juce::File& out)
{
    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (in.loadFileAsString().trim()))
        return fail ("not JUCE base64: " + in.getFullPathName());

    return out.replaceWithData (block.getData(), block.getSize()) ? 0 : fail ("cannot write " + out.getFullPathName());
}

int merge (const juce::File& left, const juce::File& right, const juce::File& out)
{
    double sampleRate = 0.0;
    auto l = readAudio (left, &sampleRate);
    auto r = readAudio (right);

    if (l == nullptr || r == nullptr)
        return fail ("cannot read the recorded files");

    const int length = juce::jmin (l->getNumSamples(), r->getNumSamples());
    juce::AudioBuffer<float> stereo (2, length);
    stereo.copyFrom (0, 0, *l, 0, 0, length);
    stereo.copyFrom (1, 0, *r, 0, 0, length);
    return writeAudio (out, stereo, sampleRate) ? 0 : fail ("cannot write " + out.getFullPathName());
}

/** Energy after four cascaded 5 kHz high-pass sections (48 dB/octave below 5 kHz). */
double energyAbove5k (const juce::AudioBuffer<float>& audio, int start, double sampleRate)
{
    double energy = 0.0;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        juce::IIRFilter sections[4];

        for (auto& s : sections)
            s.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 5000.0));

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            float x = audio.getSample (ch, i);

            for (auto& s : sections)
                x = s.processSingleSampleRaw (x);

            if (i >= start)
                energy += (double) x * x;
        }
    }

    return energy;
}

int audio (const juce::File& exported, const juce::File& reference, const juce::File& input, double skipSeconds,
           double maxDiff, double maxHfDb)
{
    double sampleRate = 0.0;
    auto out = readAudio (exported, &sampleRate);
    auto ref = readAudio (reference);
    auto in = readAudio (input);

    if (out == nullptr || ref == nullptr || in == nullptr)
        return fail ("cannot read the export, the reference or the input");

    // A cut-short or empty export fails outright.
    const int skipFrames = (int) (skipSeconds * sampleRate);

    if (out->getNumSamples() < juce::jmax (skipFrames + 8192, ref->getNumSamples() / 2))
    {
        std::printf ("frames=%d: too short for the %d-frame input\n", out->getNumSamples(), ref->getNumSamples());
        return 1;
    }

    int failures = 0;
    int nonFinite = 0, outOfRange = 0, firstBad = -1, firstBadChannel = -1;

    for (int ch = 0; ch < out->getNumChannels(); ++ch)
        for (int i = 0; i < out->getNumSamples(); ++i)
        {
            const float x = out->getSample (ch, i);
            const bool finite = std::isfinite (x);
            nonFinite += finite ? 0 : 1;
            outOfRange += finite && std::abs (x) > 4.0f ? 1 : 0;

            if ((! finite || std::abs (x) > 4.0f) && firstBad < 0)
            {
                firstBad = i;
                firstBadChannel = ch;
            }
        }

    std::printf ("frames=%d channels=%d nonfinite=%d outofrange=%d", out->getNumSamples(), out->getNumChannels(), nonFinite, outOfRange);

    if (firstBad >= 0)
        std::printf (" firstbad=%d/ch%d value=%g", firstBad, firstBadChannel, (double) out->getSample (firstBadChannel, firstBad));

    failures += nonFinite + outOfRange > 0 ? 1 : 0;

    // The renderer's output against the export, from SKIP_SECONDS on, at the best small lag,
    // up to the export's last two blocks (the session's end cuts the last one short).
    const int skip = skipFrames;
    const int channels = juce::jmin (out->getNumChannels(), ref->getNumChannels());
    const int length = juce::jmin (out->getNumSamples() - 2048, ref->getNumSamples() - 256);
    double bestDiff = 1e30;
    int bestLag = 0;

    for (int lag = -256; lag <= 256; ++lag)
    {
        double diff = 0.0;

        for (int ch = 0; ch < channels && diff < bestDiff; ++ch)
            for (int i = skip; i < length; ++i)
                if (i + lag >= 0)
                    diff = juce::jmax (diff, (double) std::abs (out->getSample (ch, i + lag) - ref->getSample (ch, i)));

        if (diff < bestDiff)
        {
            bestDiff = diff;
            bestLag = lag;
        }
    }

    std::printf (" lag=%d maxdiff=%.3g", bestLag, bestDiff);
    failures += bestDiff <= maxDiff ? 0 : 1;

    const double hfDb = 10.0 * std::log10 (juce::jmax (1e-30, energyAbove5k (*out, skip, sampleRate))
                                           / juce::jmax (1e-30, energyAbove5k (*in, skip, sampleRate)));
    std::printf (" hf5k=%.1fdB\n", hfDb);
    failures += hfDb <= maxHfDb ? 0 : 1;

    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto file = [] (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };

    if (args.size() == 5 && args[0] == "truth")
        return truth (args[1], file (args[2]), args[3], file (args[4]));

    if (args.size() == 4 && args[0] == "merge")
        return merge (file (args[1]), file (args[2]), file (args[3]));

    if (args.size() == 7 && args[0] == "audio")
        return audio (file (args[1]), file (args[2]), file (args[3]), args[4].getDoubleValue(), args[5].getDoubleValue(),
                      args[6].getDoubleValue());

    if ((args.size() == 5 || (args.size() == 6 && args[5] == "--latency-only")) && args[0] == "controls")
        return controls (args[1], file (args[2]), file (args[3]), args[4], args.size() == 6);

    if (args.size() == 3 && args[0] == "unbase64")
        return unbase64 (file (args[1]), file (args[2]));

    std::fprintf (stderr, "usage: see the head of DawCheck.cpp\n");
    return 2;
}
