// Feeds arbitrary text to every parameter's text-to-value, as a host does with what a
// user types into its generic parameter editor, and the answer back to value-to-text.
#include "plugin/ParameterText.h"
#include "presets/XmlScreen.h"

#include <cmath>
#include <cstdint>

namespace
{
struct Row
{
    vela::TextRule rule;
    float start, end;
};

// The rule and range of each of the 56 parameters, taken from the parameter table when
// this project is configured.
const Row rows[] = {
#include "ParameterRows.inc"
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;

    const auto& row = rows[data[0] % (sizeof (rows) / sizeof (rows[0]))];
    const auto* text = reinterpret_cast<const char*> (data + 1);
    const size_t length = size - 1;

    // Hosts hand the plug-in a juce::String, which always holds valid UTF-8.
    if (! vela::isValidUtf8 (text, length))
        return 0;

    const auto value = vela::textToValue (row.rule, juce::String::fromUTF8 (text, (int) length), row.start, row.end);

    if (! std::isfinite (value))
        __builtin_trap();

    // The parameter clamps what it is given, then shows it.
    const float clamped = juce::jlimit (row.start, row.end, value);
    const auto shown = vela::valueToText (row.rule, clamped, row.start, row.end);

    if (! std::isfinite (vela::textToValue (row.rule, shown, row.start, row.end)))
        __builtin_trap();

    return 0;
}
