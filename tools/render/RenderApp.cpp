/*
 * Runs the command-line render tool from argument list to exit code. parseArguments checks syntax
 * and ranges only, and it also validates each --set through parseAssignment. runRenderer then
 * works through a fixed order: read/write clashes, output format and bit depth, picture names,
 * input, sidechain and preset contents, and the output folder. Only after all of these does it
 * render, write the audio, then draw the timeline and response pictures. Problems found on the
 * command line before any file is read exit with 2; problems with file contents, unwritable places
 * or failed writes exit with 1. The pictures are written after the audio, so a failing picture
 * still leaves the new output file in place.
 */
#include "RenderApp.h"

#include "AudioFiles.h"
#include "RenderPlots.h"
#include "Renderer.h"
#include "presets/PresetManager.h"

#include <filesystem>
#include <ostream>

namespace velarender
{
namespace
{
    constexpr const char* programName = "vela-strix-render";

    // Expands a leading "~/" by putting the home folder in front of the rest of the path;
    // substring (1) keeps the slash. A lone "~" or "~user" is left as it is. getChildFile resolves
    // relative paths against the working folder and leaves absolute paths absolute.
    juce::File pathArgument (const juce::String& text)
    {
        auto path = text;

        if (path.startsWith ("~/"))
            path = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + path.substring (1);

        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Accepts an optional leading '-' followed by digits only, after trimming. The 18-character
    // cap keeps every accepted value inside juce::int64. A lone "-" leaves nothing after the sign,
    // so it is refused explicitly. "+5", "1e3" and "5.0" are refused. On false, value is left
    // untouched.
    bool parseWholeNumber (const juce::String& text, juce::int64& value)
    {
        const auto t = text.trim();

        if (t.isEmpty() || t.length() > 18 || !t.substring (t.startsWithChar ('-') ? 1 : 0).containsOnly ("0123456789") || t == "-")
            return false;

        value = t.getLargeIntValue();
        return true;
    }

    // Same file on disk, through links and different spellings of the path.
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        // The path comparison is checked first because std::filesystem::equivalent reports an
        // error, and so false, when either file does not exist yet, such as an output not yet
        // written.
        if (a == b)
            return true;

        std::error_code ec;
        return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), ec) && !ec;
    }

    juce::String quotedPath (const juce::File& f)
    {
        return f.getFullPathName().quoted();
    }

    // Draws a one-line bar on the given stream, returning to the line start with '\r' so each
    // redraw overwrites the last. It redraws only when the whole percentage changes, so a render
    // writes at most 101 frames. It ends the line at 100 % so later messages start on a fresh
    // line.
    class ProgressBar
    {
    public:
        ProgressBar (std::ostream& s, bool shown)
            : stream (s)
            , visible (shown)
        {
        }

        void show (double fraction)
        {
            if (!visible)
                return;

            // For example, 0.537 gives 53 %, so filled = 53 * 40 / 100 = 21 '#' cells followed by
            // 19 '.' cells.
            const int percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

            if (percent == lastPercent)
                return;

            lastPercent = percent;
            constexpr int cells = 40;
            const int filled = percent * cells / 100;
            stream << "\rRendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (cells - filled), '.') << "] "
                   << percent << " %" << (percent == 100 ? "\n" : "") << std::flush;
        }

    private:
        std::ostream& stream;
        bool visible;
        // -1 matches no real percentage, so the first call always draws.
        int lastPercent = -1;
    };
} // namespace

juce::String helpText()
{
    return R"(vela-strix-render: runs an audio file through Vela Strix, offline.

Usage:
  vela-strix-render INPUT OUTPUT [options]

INPUT is a WAV, AIFF or FLAC file, mono or stereo; the render runs at its sample rate.
OUTPUT is written as WAV (.wav), AIFF (.aif, .aiff) or FLAC (.flac) by its extension,
with as many channels as the input. It is never the input file, and an existing file is
replaced only once the new one is complete.

Options:
  --sidechain FILE    audio for the sidechain input (same sample rate as INPUT; mono feeds
                      both sidechain channels; shorter files are padded with silence).
                      The envelope followers listen to it when "SC ACTV" is on.
  --preset FILE       start from a .VelaPreset file (a saved state of the plug-in). Without
                      it the render starts where a new instance does: with Default.VelaPreset
                      from your preset folder if there is one, otherwise the plain defaults.
  --set ID=VALUE      set one parameter after the preset; repeat as often as needed.
                      ID is the parameter's ID ("ov_vela_drive"), its ID without
                      "ov_vela_" ("drive") or its display name ("DRV", "LPF RES"), any case.
                      VALUE is one of the parameter's own texts ("ON", "OFF", "HD", "24dB",
                      "x10", "OPEN"), a plain number in the parameter's own units (Hz, ms,
                      dB, 0..1 for knobs and switches, as presets store them), or a number
                      with the parameter's unit text ("2k", "50 % Dry", "-6 dB").
                      Values outside the parameter's range are refused.
                      Note: "Bypass" follows the host's sense: Bypass=ON bypasses the effect.
  --list-parameters   print every parameter's ID, name, range, default and texts, and exit.
  --bits N            bit depth of OUTPUT: 16, 24 (default) or 32 (floating point in WAV).
  --block N           block size handed to the processor, 16 to 8192 (default 512).
  --keep-latency      keep the delay the plug-in reports (oversampling) at the start of the
                      output; by default it is trimmed so the output lines up with the input.
  --seed N            run the analog drifts from seed N (a whole number), so two renders with
                      the same seed and settings are identical. Without it the drifts are
                      random, as in a live session. A hosted plug-in does the same when the
                      environment variable VELA_DRIFT_SEED=N is set and the host reports its
                      play position.
  --plot FILE.png     draw input and output level over time, and the HPF, LPF and notch/peak
                      cut-offs over time as the envelope followers move them.
  --response FILE.png draw the magnitude response of the wet path for the final settings
                      (drive off, envelope followers at rest, mix fully wet), with the
                      cut-offs marked.
  --quiet             print nothing but errors (no progress bar, no summary).
  --help              print this text and exit.

The render is the plug-in's own processing (the same code the VST3 and LV2 run), in offline
mode: the processor gets the same blocks a host would give it.

Exit status: 0 on success; 1 when a file is missing, unreadable or unwritable, or the
render fails; 2 for a bad command line (unknown option or parameter, bad value).

Examples:
  vela-strix-render guitar.wav wah.wav --preset "Guitar Auto-Wah.VelaPreset" --plot wah.png
  vela-strix-render loop.flac out.wav --set LPF=2k --set "LPF RES=4" --set ov_vela_drive=0.5
  vela-strix-render pad.wav pumped.wav --sidechain kick.wav --set "SC ACTV=ON" --seed 7
)";
}

// Makes one left-to-right pass in which options and the two file names may be mixed in any order.
// A repeated option overwrites the earlier one, except --set, which appends in command-line order.
// The first bad argument stops parsing and sets error.
std::optional<RenderOptions> parseArguments (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Takes the following argument as the value by advancing the loop index, so the loop does
        // not see it again. Because the value is taken raw, "--seed -3" works even though "-3"
        // starts with '-'.
        auto value = [&] (juce::String& into) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }

            into = args[++i];
            return true;
        };

        juce::String v;
        juce::int64 number = 0;

        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--list-parameters")
            options.listParameters = true;
        else if (arg == "--quiet" || arg == "-q")
            options.quiet = true;
        else if (arg == "--keep-latency")
            options.keepLatency = true;
        else if (arg == "--sidechain" || arg == "--preset" || arg == "--plot" || arg == "--response")
        {
            if (!value (v))
                return std::nullopt;

            // One branch serves the four path options; the chained conditional picks which field
            // the reference binds to.
            auto& target = arg == "--sidechain" ? options.sidechain : arg == "--preset" ? options.preset
                                                                  : arg == "--plot"     ? options.plot
                                                                                        : options.response;
            target = pathArgument (v);
        }
        else if (arg == "--set")
        {
            if (!value (v))
                return std::nullopt;

            // Validating here makes an unknown parameter or bad value a command-line error (exit
            // 2) before any file is opened.
            const auto a = parseAssignment (v, error);

            if (!a)
                return std::nullopt;

            options.assignments.push_back (*a);
        }
        else if (arg == "--bits")
        {
            if (!value (v))
                return std::nullopt;

            if (!parseWholeNumber (v, number) || (number != 16 && number != 24 && number != 32))
            {
                error = "--bits must be 16, 24 or 32, got " + v.quoted();
                return std::nullopt;
            }

            options.bits = (int) number;
            // This records that the user chose the depth, so runRenderer refuses an impossible
            // depth instead of silently picking another.
            options.bitsGiven = true;
        }
        else if (arg == "--block")
        {
            if (!value (v))
                return std::nullopt;

            if (!parseWholeNumber (v, number) || number < 16 || number > 8192)
            {
                error = "--block must be a whole number from 16 to 8192, got " + v.quoted();
                return std::nullopt;
            }

            options.blockSize = (int) number;
        }
        else if (arg == "--seed")
        {
            if (!value (v))
                return std::nullopt;

            if (!parseWholeNumber (v, number))
            {
                error = "--seed must be a whole number, got " + v.quoted();
                return std::nullopt;
            }

            options.seed = number;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option " + arg.quoted() + " (--help lists them)";
            return std::nullopt;
        }
        else
            positional.add (arg);
    }

    // This check runs only after the whole loop, so "--help --bits 7" still fails on --bits. Help
    // and listing need no file names.
    if (options.help || options.listParameters)
        return options;

    if (positional.size() != 2)
    {
        error = positional.size() < 2 ? "give an INPUT and an OUTPUT file (--help shows how)"
                                      : "too many file names: " + positional.joinIntoString (" ");
        return std::nullopt;
    }

    options.input = pathArgument (positional[0]);
    options.output = pathArgument (positional[1]);
    return options;
}

int runRenderer (const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    // Prints the error with the program name prefixed and hands back the exit code, so each check
    // can return fail (...) directly.
    auto fail = [&err] (const juce::String& message, int code)
    {
        err << programName << ": error: " << message << std::endl;
        return code;
    };

    juce::String error;
    const auto parsed = parseArguments (args, error);

    if (!parsed)
        return fail (error, 2);

    const auto& options = *parsed;

    // --help wins over --list-parameters when both are given.
    if (options.help)
    {
        out << helpText();
        return 0;
    }

    if (options.listParameters)
    {
        out << parameterList();
        return 0;
    }

    // Nothing the render reads may be overwritten by what it writes.
    const std::pair<const char*, juce::File> readFiles[] = {{"input", options.input},
                                                            {"sidechain", options.sidechain},
                                                            {"preset", options.preset}};
    const std::pair<const char*, juce::File> writtenFiles[] = {{"output", options.output},
                                                               {"plot", options.plot},
                                                               {"response", options.response}};

    // Compares every written file with every read file, skipping options left unset (a default
    // juce::File). Through sameFile this also catches links and different spellings, so for
    // example OUTPUT "./in.wav" with INPUT "in.wav" exits with 2.
    for (const auto& [writtenName, written] : writtenFiles)
        for (const auto& [readName, read] : readFiles)
            if (written != juce::File() && read != juce::File() && sameFile (written, read))
                return fail (juce::String (writtenName) + " file " + quotedPath (written) + " is the " + readName + " file; refusing to overwrite it",
                             2);

    // The extension is checked before any reading, so a typo in OUTPUT costs no render time.
    if (!isKnownOutputExtension (options.output))
        return fail ("output " + quotedPath (options.output) + ": unknown format " + options.output.getFileExtension().quoted() + " (use .wav, .aif, .aiff or .flac)",
                     2);

    int bits = options.bits;

    // The default of 24 is only a preference: when the format does not offer it, the last depth
    // bitDepthsFor lists is used instead. An explicit --bits the format cannot take is an error.
    if (!bitDepthsFor (options.output).contains (bits))
    {
        if (options.bitsGiven)
            return fail ("output " + quotedPath (options.output) + ": " + juce::String (bits) + "-bit is not possible in this format", 2);

        bits = bitDepthsFor (options.output).getLast();
    }

    for (const auto& picture : {options.plot, options.response})
        if (picture != juce::File() && !picture.hasFileExtension ("png"))
            return fail ("picture " + quotedPath (picture) + " must be a .png file", 2);

    auto input = readAudioFile (options.input, error);

    if (!input)
        return fail ("input " + quotedPath (options.input) + ": " + error, 1);

    // More than two channels is refused here with exit 1, because it is a fact about the file's
    // contents rather than about the command line.
    if (input->audio.getNumChannels() > 2)
        return fail ("input " + quotedPath (options.input) + ": has " + juce::String (input->audio.getNumChannels()) + " channels; the plug-in takes mono or stereo",
                     1);

    RenderRequest request;
    // The input audio is moved into the request; from here on only request.input holds it.
    request.input = std::move (input->audio);
    request.sampleRate = input->sampleRate;
    request.assignments = options.assignments;
    request.blockSize = options.blockSize;
    request.keepLatency = options.keepLatency;
    request.seed = options.seed;

    if (options.sidechain != juce::File())
    {
        auto sidechain = readAudioFile (options.sidechain, error);

        if (!sidechain)
            return fail ("sidechain " + quotedPath (options.sidechain) + ": " + error, 1);

        // Sample rates must match exactly; nothing in this tool resamples the sidechain.
        if (sidechain->sampleRate != request.sampleRate)
            return fail ("sidechain " + quotedPath (options.sidechain) + ": sample rate " + juce::String (sidechain->sampleRate) + " Hz differs from the input's " + juce::String (request.sampleRate) + " Hz",
                         1);

        if (sidechain->audio.getNumChannels() > 2)
            return fail ("sidechain " + quotedPath (options.sidechain) + ": more than two channels", 1);

        request.sidechain = std::move (sidechain->audio);
    }

    // The preset is fully checked before the render: it must exist, fit the plug-in's size cap,
    // read as non-empty data and pass isPluginState. An empty file fails at the "cannot be read"
    // step.
    if (options.preset != juce::File())
    {
        if (!options.preset.existsAsFile())
            return fail ("preset " + quotedPath (options.preset) + ": no such file", 1);

        // The plug-in's own cap: anything larger is not a preset and is not read.
        if (options.preset.getSize() > PresetManager::maxPresetFileBytes)
            return fail ("preset " + quotedPath (options.preset) + ": too large to be a preset", 1);

        if (!options.preset.loadFileAsData (request.state) || request.state.isEmpty())
            return fail ("preset " + quotedPath (options.preset) + ": cannot be read", 1);

        if (!isPluginState (request.state))
            return fail ("preset " + quotedPath (options.preset) + ": not a Vela Strix preset (no valid state inside)", 1);
    }

    // Fail on an unwritable output before spending the time on the render.
    if (!options.output.getParentDirectory().isDirectory())
        return fail ("output " + quotedPath (options.output) + ": folder does not exist", 1);

    // This refuses a folder standing at the output path and an existing read-only output, as well
    // as a read-only parent folder.
    if (!options.output.getParentDirectory().hasWriteAccess() || (options.output.exists() && !options.output.hasWriteAccess()) || options.output.isDirectory())
        return fail ("output " + quotedPath (options.output) + ": cannot write there (permission denied or a folder)", 1);

    const double seconds = request.input.getNumSamples() / request.sampleRate;
    // The bar goes to err so that out carries only the summary lines. It appears only for inputs
    // longer than 5 s; for example, 240000 samples at 48 kHz is exactly 5.0 s and shows no bar.
    ProgressBar bar (err, !options.quiet && seconds > 5.0);
    // The callback holds bar by reference; bar outlives the render call because both live until
    // this function returns.
    request.progress = [&bar] (double fraction)
    { bar.show (fraction); };

    const auto result = render (request);

    // The audio is written with bits as resolved above, which may differ from options.bits.
    if (!writeAudioFile (options.output, result.output, request.sampleRate, bits, error))
        return fail ("output " + quotedPath (options.output) + ": " + error, 1);

    if (!options.quiet)
        out << "Wrote " << options.output.getFullPathName() << " (" << result.output.getNumChannels() << " ch, "
            << juce::String (request.sampleRate, 0) << " Hz, " << bits << "-bit, " << juce::String (seconds, 2) << " s; latency "
            << result.latencySamples << " samples " << (options.keepLatency ? "kept" : "trimmed") << ")" << std::endl;

    // The picture title is the preset's file name, or "Default settings", marked " (with --set)"
    // when any assignment was given, followed by the input file name.
    const auto title = (options.preset != juce::File() ? options.preset.getFileNameWithoutExtension() : juce::String ("Default settings")) + (options.assignments.empty() ? "" : " (with --set)") + "  |  " + options.input.getFileName();

    if (options.plot != juce::File())
    {
        // The plot receives pointers to request.input and result.output, so both locals must stay
        // alive until drawTimeline returns, which they do here.
        TimelinePlot plot{title, &request.input, &result.output, request.sampleRate, &result};

        if (!writePng (drawTimeline (plot), options.plot, error))
            return fail ("plot " + quotedPath (options.plot) + ": " + error, 1);

        if (!options.quiet)
            out << "Wrote " << options.plot.getFullPathName() << std::endl;
    }

    if (options.response != juce::File())
    {
        // The response is measured from result.finalState, the processor state at the end of the
        // render, so --set values and the preset are both reflected.
        const auto response = measureResponse (result.finalState, request.sampleRate, request.blockSize);

        if (!writePng (drawResponse (title, response), options.response, error))
            return fail ("response " + quotedPath (options.response) + ": " + error, 1);

        if (!options.quiet)
            out << "Wrote " << options.response.getFullPathName() << std::endl;
    }

    return 0;
}
} // namespace velarender
