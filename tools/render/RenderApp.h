#pragma once

#include "ParameterAssignment.h"

#include <juce_core/juce_core.h>

#include <iosfwd>
#include <optional>
#include <vector>

namespace velarender
{
/** The command line, parsed. */
struct RenderOptions
{
    juce::File input, output, sidechain, preset, plot, response;
    std::vector<Assignment> assignments;
    int bits = 24;
    bool bitsGiven = false;
    int blockSize = 512;
    bool keepLatency = false;
    std::optional<juce::int64> seed;
    bool quiet = false;
    bool help = false;
    bool listParameters = false;
};

/** The --help text. */
juce::String helpText();

/** Parses the arguments (without the program name). On failure returns nothing and error
    says which argument and why. Paths are taken relative to the working folder. */
std::optional<RenderOptions> parseArguments (const juce::StringArray& args, juce::String& error);

/** The whole program: parse, check the files, render, write the output and the pictures.
    Messages go to out and err; the answer is the exit code (0 on success). */
int runRenderer (const juce::StringArray& args, std::ostream& out, std::ostream& err);
} // namespace velarender
