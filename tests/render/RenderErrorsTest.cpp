/*
 * Drives the command-line renderer runRenderer end to end in a scratch folder. Sandbox writes a
 * 0.2 s, 48 kHz, 24-bit demo loop, a text file named like a WAV and a 44.1 kHz loop, then runs the
 * renderer with that folder as the working directory, so bare names resolve inside it. One test
 * feeds a table of bad command lines and demands a non-zero exit, the given reason and the
 * program's error prefix on err. It also checks that the input is unchanged and no out.wav
 * appeared. The other checks that a good run writes the asked format, depth and plot, and that
 * help lists every option.
 */
#include "AudioFiles.h"
#include "DemoLoop.h"
#include "RenderApp.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
struct Sandbox
{
    // The temporary file only supplies a unique path; a folder is created at it instead.
    juce::TemporaryFile folderName;
    // Depends on folderName being declared first, since members are initialised in declaration
    // order.
    juce::File folder = folderName.getFile();
    juce::File input = folder.getChildFile ("in.wav");

    Sandbox()
    {
        folder.createDirectory();
        juce::String error;
        EXPECT_TRUE (velarender::writeAudioFile (input, velarender::makeDemoLoop (48000.0, 0.2), 48000.0, 24, error)) << error;
        folder.getChildFile ("garbage.wav").replaceWithText ("this is no audio");
        // The 44.1 kHz loop is there to clash with the input's 48 kHz when used as a sidechain.
        EXPECT_TRUE (velarender::writeAudioFile (folder.getChildFile ("sc44.wav"), velarender::makeDemoLoop (44100.0, 0.2), 44100.0, 16, error));
    }

    ~Sandbox() { folder.deleteRecursively(); }

    struct Outcome
    {
        int code;
        std::string out, err;
    };

    // Takes the arguments by value so that appending --quiet leaves the caller's table untouched.
    // The old working directory is restored afterwards so later tests are not affected.
    Outcome run (juce::StringArray args) const
    {
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        args.add ("--quiet");
        std::ostringstream out, err;
        const int code = velarender::runRenderer (args, out, err);
        previous.setAsCurrentWorkingDirectory();
        return {code, out.str(), err.str()};
    }
};
} // namespace

TEST (RenderErrors, EachCaseSaysWhatIsWrongAndExitsNonZero)
{
    Sandbox box;
    // Snapshot compared after all cases to prove no refusal touched the input.
    const auto inputBefore = box.input.loadFileAsString();

    // One failing command line: a label for messages, the arguments, and a substring its error
    // must contain.
    const struct
    {
        const char* what;
        juce::StringArray args;
        const char* message;
    } cases[] = {
        {"missing input", {"nothing.wav", "out.wav"}, "input \""},
        {"missing input says why", {"nothing.wav", "out.wav"}, "no such file"},
        {"unreadable input", {"garbage.wav", "out.wav"}, "not a readable WAV, AIFF or FLAC file"},
        {"input is a folder", {".", "out.wav"}, "is a folder"},
        {"unknown parameter", {"in.wav", "out.wav", "--set", "ov_vela_warp=1"}, "unknown parameter \"ov_vela_warp\""},
        {"bad value", {"in.wav", "out.wav", "--set", "DRV=loud"}, "bad value \"loud\" for \"DRV\" (ov_vela_drive): not a number"},
        {"value out of range", {"in.wav", "out.wav", "--set", "HPF=9000"}, "the range is 20 .. 7500"},
        {"output equal to input", {"in.wav", "in.wav"}, "is the input file; refusing to overwrite it"},
        {"output equal to input by another path", {"in.wav", "../" + box.folder.getFileName() + "/./in.wav"}, "refusing to overwrite"},
        {"plot over the input", {"in.wav", "out.wav", "--plot", "in.wav"}, "refusing to overwrite"},
        {"unwritable output (no such folder)", {"in.wav", "no/such/folder/out.wav"}, "folder does not exist"},
        {"unwritable output (a folder)", {"in.wav", "sub.wav"}, "cannot write there"},
        {"unknown output format", {"in.wav", "out.mp3"}, "unknown format \".mp3\""},
        {"missing preset", {"in.wav", "out.wav", "--preset", "none.VelaPreset"}, "no such file"},
        {"preset that is no state", {"in.wav", "out.wav", "--preset", "garbage.wav"}, "not a Vela Strix preset"},
        {"preset over the size cap", {"in.wav", "out.wav", "--preset", "huge.VelaPreset"}, "too large to be a preset"},
        {"missing sidechain", {"in.wav", "out.wav", "--sidechain", "none.wav"}, "sidechain"},
        {"sidechain at another rate", {"in.wav", "out.wav", "--sidechain", "sc44.wav"}, "differs from the input's 48000 Hz"},
        {"bit depth the format lacks", {"in.wav", "out.flac", "--bits", "32"}, "32-bit is not possible"},
        {"unknown option", {"in.wav", "out.wav", "--louder"}, "unknown option \"--louder\""},
        {"bad block size", {"in.wav", "out.wav", "--block", "3"}, "--block must be"},
        {"no output named", {"in.wav"}, "give an INPUT and an OUTPUT"},
    };

    // A folder named sub.wav makes that output path unwritable. The zero-filled preset is one byte
    // over maxPresetFileBytes, so it trips only the size cap.
    box.folder.getChildFile ("sub.wav").createDirectory();
    juce::MemoryBlock huge ((size_t) PresetManager::maxPresetFileBytes + 1, true);
    box.folder.getChildFile ("huge.VelaPreset").replaceWithData (huge.getData(), huge.getSize());

    for (const auto& c : cases)
    {
        // All cases share one sandbox, so a case that wrongly wrote out.wav would also be caught
        // by the check after the loop.
        const auto outcome = box.run (c.args);
        EXPECT_NE (outcome.code, 0) << c.what;
        EXPECT_NE (outcome.err.find (c.message), std::string::npos) << c.what << " gave: " << outcome.err;
        EXPECT_NE (outcome.err.find ("vela-strix-render: error: "), std::string::npos) << c.what;
    }

    EXPECT_EQ (box.input.loadFileAsString(), inputBefore);
    // None of the refused runs may leave an output behind.
    EXPECT_FALSE (box.folder.getChildFile ("out.wav").exists());
}

TEST (RenderErrors, GoodRunWritesTheFormatAndDepthAsked)
{
    Sandbox box;
    // A FLAC at 16 bits with one parameter set, a fixed seed and a plot, all in a single run.
    const auto outcome = box.run ({"in.wav", "out.flac", "--bits", "16", "--set", "LPF=2k", "--seed", "3", "--plot", "plot.png"});
    ASSERT_EQ (outcome.code, 0) << outcome.err;

    juce::String error;
    const auto written = velarender::readAudioFile (box.folder.getChildFile ("out.flac"), error);
    ASSERT_TRUE (written.has_value()) << error;
    EXPECT_EQ (written->bitsPerSample, 16);
    // The output keeps the input's length: 0.2 s at 48000 Hz is 9600 samples.
    EXPECT_EQ (written->audio.getNumSamples(), (int) (0.2 * 48000.0));
    EXPECT_TRUE (box.folder.getChildFile ("plot.png").existsAsFile());

    // Help documents every option the parser knows.
    std::ostringstream out, err;
    // Help writes to out and exits with zero, unlike the errors above.
    EXPECT_EQ (velarender::runRenderer ({"--help"}, out, err), 0);

    // Each option only has to appear somewhere in the help text.
    for (auto* option : {"--sidechain", "--preset", "--set", "--bits", "--block", "--keep-latency", "--seed", "--plot", "--response",
                         "--quiet", "--list-parameters", "--help"})
        EXPECT_NE (out.str().find (option), std::string::npos) << option;
}
