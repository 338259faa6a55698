/*
 * Turns typed "ID=VALUE" strings into pairs of parameter index and value, and applies them to a
 * processor's value tree. parseAssignment splits at the first '=' and resolves the key with
 * findParameter against the parameter table. It hands the value text to parseValue, which tries
 * the parameter's own display texts before plain numbers and text with units, then checks the
 * range. apply converts the real value to the hosted parameter's 0..1 form. parameterList prints
 * the same table, adding the texts of each stepped parameter.
 */
#include "ParameterAssignment.h"

#include "presets/StateBlob.h"

namespace velarender
{
namespace
{
    // Table ids may carry this prefix. findParameter also accepts an id with the prefix left off.
    const juce::String idPrefix{"ov_vela_"};

    // Display names end in " :" for a few parameters ("M. Out :"); nobody types that.
    juce::String bareName (const char* name)
    {
        // The text is cut at the last ':' and trimmed, so "M. Out :" becomes "M. Out". A name with
        // no colon comes back whole.
        return juce::String (name).upToLastOccurrenceOf (":", false, false).trim();
    }

    // The legal values of a parameter with few of them (switches, selectors, the speeds).
    std::vector<float> legalValues (const vela::ParameterSpec& spec)
    {
        std::vector<float> values;
        // The step count comes from the range and the interval: 1..11 with interval 1 gives 10
        // steps and 11 legal values.
        const double steps = ((double) spec.end - spec.start) / spec.interval;

        // Above 24 steps the list stays empty, so continuous parameters have no legal values and
        // skip text matching.
        if (steps <= 24.0)
            for (int k = 0; k <= (int) std::round (steps); ++k)
                values.push_back ((float) (spec.start + k * (double) spec.interval));

        return values;
    }

    juce::String rangeText (const vela::ParameterSpec& spec)
    {
        return juce::String (spec.start) + " .. " + juce::String (spec.end);
    }

    juce::String describe (const vela::ParameterSpec& spec)
    {
        return juce::String (spec.name).quoted() + " (" + *spec.id + ")";
    }

    // Texts the parameter shows for its legal values, for stepped parameters only.
    juce::StringArray legalTexts (const vela::ParameterSpec& spec)
    {
        // addIfNotAlreadyThere drops repeated texts, and removeEmptyStrings drops values that show
        // no text.
        juce::StringArray texts;

        for (float v : legalValues (spec))
            texts.addIfNotAlreadyThere (vela::valueToText (spec.text, v, spec.start, spec.end));

        texts.removeEmptyStrings();
        return texts;
    }

    bool startsWithNumber (const juce::String& text)
    {
        // Strips one sign and then one leading dot, so "-3dB", "+.5k" and ".5" count as numbers
        // while "ON" or "k5" do not.
        auto t = text.trimStart();

        if (t.startsWithChar ('+') || t.startsWithChar ('-'))
            t = t.substring (1);

        if (t.startsWithChar ('.'))
            t = t.substring (1);

        return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
    }
} // namespace

std::optional<vela::ParamIndex> findParameter (const juce::String& idOrName)
{
    // The trimmed key is tested four ways per entry, all ignoring case. The first table entry that
    // matches any way wins, so table order settles clashes.
    const auto key = idOrName.trim();
    const auto& table = vela::parameterTable();

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& id = *table[i].id;

        if (key.equalsIgnoreCase (id) || key.equalsIgnoreCase (id.fromFirstOccurrenceOf (idPrefix, false, false)) || key.equalsIgnoreCase (table[i].name) || key.equalsIgnoreCase (bareName (table[i].name)))
            return (vela::ParamIndex) i;
    }

    return std::nullopt;
}

std::optional<float> parseValue (vela::ParamIndex index, const juce::String& text, juce::String& error)
{
    const auto& spec = vela::parameterSpec (index);
    const auto trimmed = text.trim();

    double number = 0.0, shownNumber = 0.0;
    // plainNumber records whether the whole text reads as a number, which both the text match and
    // the raw-number path below rely on.
    const bool plainNumber = vela::parseFiniteNumber (trimmed, number);

    // What the parameter shows wins: "ON" is 1 for a switch, "70" is step 1 of "HPF Stp".
    for (float v : legalValues (spec))
    {
        // Each legal value's display text is compared as text, ignoring case, and as a number when
        // both sides read as numbers.
        const auto shown = vela::valueToText (spec.text, v, spec.start, spec.end);

        if (shown.isNotEmpty() && (trimmed.equalsIgnoreCase (shown) || (plainNumber && vela::parseFiniteNumber (shown, shownNumber) && shownNumber == number)))
            return v;
    }

    float value = 0.0f;

    if (plainNumber)
    {
        // A bare number is taken as the real value in the parameter's own units, not as a 0..1
        // position.
        value = (float) number;
    }
    else if (startsWithNumber (trimmed))
    {
        // Text such as "2k" or "-6 dB" goes through the parameter's own conversion from text to
        // value.
        value = vela::textToValue (spec.text, trimmed, spec.start, spec.end, spec.interval);
    }
    else
    {
        error = "bad value " + text.quoted() + " for " + describe (spec) + ": not a number";
        // The legal texts are listed only when the parameter has any, to show what it would
        // accept.
        const auto texts = legalTexts (spec);

        if (!texts.isEmpty())
            error << " and not one of its texts (" << texts.joinIntoString (", ") << ")";

        return std::nullopt;
    }

    // A hair of tolerance for values typed from rounded displays.
    const float slack = 1.0e-6f * (spec.end - spec.start);

    // With a range of 20..20000 the slack is about 0.02, so 20000.01 passes and the clamp below
    // brings it back to 20000.
    if (!std::isfinite (value) || value < spec.start - slack || value > spec.end + slack)
    {
        error = "value " + text.quoted() + " for " + describe (spec) + " is out of range: it reads as " + juce::String (value) + ", the range is " + rangeText (spec);
        return std::nullopt;
    }

    // The clamp returns values accepted within the slack to the exact range ends.
    return juce::jlimit (spec.start, spec.end, value);
}

std::optional<Assignment> parseAssignment (const juce::String& text, juce::String& error)
{
    if (!text.containsChar ('='))
    {
        error = "--set needs ID=VALUE, got " + text.quoted();
        return std::nullopt;
    }

    // The split is at the first '=', so a value may itself contain '='. Both sides are trimmed.
    const auto key = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto index = findParameter (key);

    if (!index)
    {
        error = "unknown parameter " + key.quoted() + " (--list-parameters shows every ID and name)";
        return std::nullopt;
    }

    // "LPF=" is rejected here, before parseValue sees an empty string.
    if (valueText.isEmpty())
    {
        error = "no value for " + describe (vela::parameterSpec (*index));
        return std::nullopt;
    }

    const auto value = parseValue (*index, valueText, error);

    if (!value)
        return std::nullopt;

    return Assignment{*index, *value};
}

void apply (juce::AudioProcessorValueTreeState& state, const Assignment& assignment)
{
    // The jassert checks only in debug builds that the table id exists in this tree.
    auto* parameter = state.getParameter (*vela::parameterSpec (assignment.index).id);
    jassert (parameter != nullptr);
    // The real value is first converted to 0..1, since setValueNotifyingHost takes normalised
    // values.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (assignment.value));
}

juce::String parameterList()
{
    juce::String list;
    // The columns are padded to 24, 11 and 18 characters; a longer id or name pushes its row out
    // of line.
    list << juce::String ("ID").paddedRight (' ', 24) << juce::String ("NAME").paddedRight (' ', 11)
         << juce::String ("RANGE").paddedRight (' ', 18) << "DEFAULT  [TEXTS]\n";

    for (const auto& spec : vela::parameterTable())
    {
        // The default is clamped into the range for display, so the printed default always lies
        // within the range shown.
        const float start = juce::jlimit (spec.start, spec.end, spec.defaultValue);
        list << (*spec.id).paddedRight (' ', 24) << juce::String (spec.name).paddedRight (' ', 11)
             << (rangeText (spec)).paddedRight (' ', 18) << start;

        const auto texts = legalTexts (spec);

        // At most 12 texts are printed; a parameter with more shows none, which keeps rows short.
        if (!texts.isEmpty() && texts.size() <= 12)
            list << "  [" << texts.joinIntoString (", ") << "]";

        list << "\n";
    }

    return list;
}
} // namespace velarender
