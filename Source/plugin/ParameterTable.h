#pragma once

#include "ParameterText.h"
#include "engine/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vela
{
/** One row of the parameter table. */
struct ParameterSpec
{
    const juce::String* id; ///< one of the VelaProcessor identifier members
    const char* name;       ///< display name before translation
    float start, end, interval, skew;
    float defaultValue;     ///< may lie outside [start, end]; the host then starts at the nearest end
    bool spaceLabel;        ///< label " " instead of ""
    TextRule text;
};

/** The parameter table, in host order. */
const std::array<ParameterSpec, numParameters>& parameterTable();

inline const ParameterSpec& parameterSpec (ParamIndex index) { return parameterTable()[(size_t) index]; }

/** Position of a parameter identifier in the table, or -1. */
int indexOfParameter (const juce::String& id) noexcept;

} // namespace vela
