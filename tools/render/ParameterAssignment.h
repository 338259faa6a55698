#pragma once

#include "plugin/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace velarender
{
/** One parameter set from the command line, in the parameter's own units. */
struct Assignment
{
    vela::ParamIndex index;
    float value;
};

/** The table row a parameter is known by: its ID ("ov_vela_drive"), its ID without the
    "ov_vela_" prefix ("drive") or its display name ("DRV", "M. Out"), in any letter case. */
std::optional<vela::ParamIndex> findParameter (const juce::String& idOrName);

/** Reads a value for a parameter. In order:
    1. one of the parameter's own display texts for a legal value ("ON", "HD", "24dB", "OPEN");
    2. a plain number: the value in the parameter's own units, as presets store it;
    3. text starting with a number, read the way the parameter reads typed text ("2k", "50 % Dry").
    The result must lie within the parameter's range; otherwise error says why. */
std::optional<float> parseValue (vela::ParamIndex index, const juce::String& text, juce::String& error);

/** Parses "ID=VALUE" (or "NAME=VALUE"). On failure returns nothing and error says which and why. */
std::optional<Assignment> parseAssignment (const juce::String& text, juce::String& error);

/** Sets the parameter on the processor's parameter tree, as a host would. */
void apply (juce::AudioProcessorValueTreeState& state, const Assignment& assignment);

/** One line per parameter: ID, display name, range and default, for --list-parameters. */
juce::String parameterList();
} // namespace velarender
