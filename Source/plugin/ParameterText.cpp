/*
 * Turns parameter values into display text, and typed text back into values, in the way each
 * parameter's TextRule selects. valueToText formats with fixed decimals, frequency shorthand or a
 * word per step. textToValue first asks stepShowing whether the typed text equals one step's own
 * label, found by calling valueToText on each step, and only then uses the rule's numeric reading.
 * Numbers are read by readNumber, which takes only the leading numeric prefix. toFloat and
 * saturateToInt keep NaN and out-of-range doubles away from float and int casts.
 */
#include "ParameterText.h"

#include "engine/SteppedFrequencies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace vela
{
namespace text
{
    float readNumber (const juce::String& textIn)
    {
        auto p = textIn.getCharPointer();

        while (! p.isEmpty() && p.isWhitespace())
            ++p;

        // Collect the longest "[sign]digits[.digits][e[sign]digits]" prefix.
        std::string number;
        // peek yields 0 at the end of the text, which matches none of the tests below, so every
        // loop stops there without reading past the end.
        auto peek = [&p] { return p.isEmpty() ? juce::juce_wchar (0) : *p; };

        if (peek() == '+' || peek() == '-')
            number += (char) p.getAndAdvance();

        // Digits count on either side of the point, so .5 and 5. are both read, while a lone sign
        // or point gives 0.
        bool anyDigit = false;

        while (juce::CharacterFunctions::isDigit (peek()))
        {
            number += (char) p.getAndAdvance();
            anyDigit = true;
        }

        if (peek() == '.')
        {
            number += (char) p.getAndAdvance();

            while (juce::CharacterFunctions::isDigit (peek()))
            {
                number += (char) p.getAndAdvance();
                anyDigit = true;
            }
        }

        // Text such as -, . or e5 has no mantissa digit and reads as 0 here, before any exponent
        // is looked at.
        if (! anyDigit)
            return 0.0f;

        if (peek() == 'e' || peek() == 'E')
        {
            // The position is saved so that an e with no exponent digits is given back; 12e reads
            // as 12, not as an error.
            auto exponentStart = p;
            std::string exponent (1, 'e');
            ++p;

            if (peek() == '+' || peek() == '-')
                exponent += (char) p.getAndAdvance();

            bool exponentDigits = false;

            while (juce::CharacterFunctions::isDigit (peek()))
            {
                exponent += (char) p.getAndAdvance();
                exponentDigits = true;
            }

            if (exponentDigits)
                number += exponent;
            else
                p = exponentStart;
        }

        // strtod sees only the collected prefix, so it stops exactly where the scan stopped. For
        // 1e999 it still returns infinity, which toFloat limits.
        return toFloat (std::strtod (number.c_str(), nullptr));
    }

    float toFloat (double value)
    {
        constexpr double floatMax = std::numeric_limits<float>::max();

        // Typed text such as 1e999 must still give a usable number.
        if (std::isnan (value))
            return 0.0f;

        // jlimit brings infinity, and any double beyond float range, to the largest finite float
        // of the same sign before the cast, so the cast never makes infinity.
        return (float) juce::jlimit (-floatMax, floatMax, value);
    }

    float readDroppingTwo (const juce::String& textIn)
    {
        // A typed 15 becomes an empty text and reads as 0, which is why textToValue matches step
        // labels first.
        return readNumber (textIn.dropLastCharacters (2));
    }

    float readWithKiloSuffix (const juce::String& textIn)
    {
        // 2.5k reads 2.5 and gives 2500. The product is formed in double and saturated, so 1e38k
        // stays finite.
        if (textIn.endsWithIgnoreCase ("k"))
            return toFloat ((double) readNumber (textIn.dropLastCharacters (1)) * 1000.0);

        return readNumber (textIn);
    }

    static int saturateToInt (double value)
    {
        // NaN is caught first because every comparison with it is false: jlimit would pass it
        // through, and converting NaN to int is undefined.
        if (std::isnan (value))
            return 0;

        // Clamping in double before the cast keeps values such as 3e9 out of an undefined
        // conversion.
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(),
                                   value);
    }

    // wholeNumber(2.5) is 3 and wholeNumber(-2.5) is -3, while truncated(-11.9) is -11.
    int wholeNumber (double value) { return saturateToInt (std::round (value)); }
    int truncated (double value) { return saturateToInt (std::trunc (value)); }
} // namespace text

namespace
{
    juce::String fixed (double value, int decimals)
    {
        // The false argument asks for plain fixed-point text, never scientific notation, with
        // exactly the given number of decimals.
        return juce::String (value, decimals, false);
    }

    juce::String pick (int index, std::initializer_list<const char*> texts, const char* otherwise)
    {
        // An index outside the list, including the -1 that exactIndex returns, shows the fallback
        // text.
        if (index >= 0 && index < (int) texts.size())
            return *(texts.begin() + index);

        return otherwise;
    }

    // Step selectors compare exactly: their legal values are whole numbers.
    int exactIndex (float value, int first, int last)
    {
        // For hpfSteps a value of 3.0 gives index 3, which shows 150. A value of 3.5 matches no i
        // and gives -1.
        for (int i = first; i <= last; ++i)
            if (value == (float) i)
                return i - first;

        return -1;
    }

    juce::String frequency (float value, bool decimalBelowKilo)
    {
        // 12500 shows as 12.5K. Below 1000, 450.4 shows as 450 in whole mode and as 450.4 in
        // decimal mode.
        if (value >= 1000.0f)
            return fixed (value / 1000.0f, 1) + "K";

        return decimalBelowKilo ? fixed (value, 1) : juce::String (text::wholeNumber (value));
    }

    // Attack and release knobs show 0..10 over their own range.
    double timeScaleSpan (float start, float end) { return (double) end - (double) start; }

    // speedFirst is the speed rows' start and speedStep is twice their 0.0002 interval, so each
    // step moves the shown speed by 1.
    constexpr double speedFirst = 0.0011;
    constexpr double speedStep = 0.0004;

    // A typed frequency near the LPF's last step ("OPEN", its upper limit) is read as at
    // least 20 kHz.
    constexpr float lpfOpenHz = 20000.0f;
} // namespace

juce::String valueToText (TextRule rule, float value, float rangeStart, float rangeEnd)
{
    using namespace text;

    switch (rule)
    {
        case TextRule::blank:            return {};
        case TextRule::frequencyWhole:   return frequency (value, false);
        case TextRule::frequencyDecimal: return frequency (value, true);
        case TextRule::hpfSteps:
            return pick (exactIndex (value, 0, 10),
                         { "20", "70", "100", "150", "250", "500", "1000", "2000", "3000", "5000", "7500" },
                         "20000");
        case TextRule::lpfSteps:
            return pick (exactIndex (value, 1, 10),
                         { "250", "500", "1000", "2000", "3000", "4000", "5000", "6000", "8000", "10000" },
                         "OPEN");
        case TextRule::bypass:           return pick (truncated (value), { "ON", "OFF" }, "NO STATE");
        case TextRule::active:           return pick (truncated (value), { "OFF", "ON" }, "NO STATE");
        case TextRule::range:            return pick (truncated (value), { "x1", "x10", "x100" }, "No Range");
        case TextRule::curve:
            return pick (truncated (value),
                         { "Notch-3", "Notch-2", "Notch-1", "Peak-1", "Peak-2", "Peak-3" },
                         "No Range");
        case TextRule::dryPercent:       return juce::String (wholeNumber ((double) value * 100.0)) + " % Dry";
        case TextRule::twoDecimals:      return fixed (value, 2);
        case TextRule::decibels:         return fixed (value, 1) + " dB";
        // The 0.5 threshold puts any in-between value on one label; 0.5 itself shows OFF.
        case TextRule::onOff:            return value > 0.5f ? "ON" : "OFF";
        case TextRule::percent:          return juce::String (wholeNumber ((double) value * 100.0)) + " %";
        case TextRule::timeScale:
            // For EF1 REL (5..1900), a value of 5 shows 0.00 and 1900 shows 10.00. The arithmetic
            // is done in double.
            return fixed (((double) value - rangeStart) * 10.0 / timeScaleSpan (rangeStart, rangeEnd), 2);
        case TextRule::amount:           return fixed ((double) value * 10.0, 2);
        case TextRule::routeOne:         return value > 0.5f ? "BP1" : "HPF";
        case TextRule::routeTwo:         return value > 0.5f ? "LPF" : "BP2";
        case TextRule::speed:            return fixed (1.0 + ((double) value - speedFirst) * 2.0 / speedStep, 1);
        case TextRule::oversamplingType:
            // Exact comparisons work because the OS TYPE row has interval 1 and so holds whole
            // numbers. Any other value, such as 0.5, shows NO OS.
            if (value == 1.0f) return "Intel.";
            if (value == 0.0f) return "Vint.";
            if (value == 2.0f) return "HD";
            return "NO OS";
        case TextRule::slope:
            if (value == 0.0f) return "12dB";
            if (value == 1.0f) return "24dB";
            return "18dB";
        case TextRule::driveRoute:       return value > 0.5f ? "PRE" : "POST";
        case TextRule::milliseconds:     return fixed (value, 1) + " ms";
        case TextRule::wholeNumber:      return juce::String (wholeNumber (value));
        case TextRule::peakType:         return value < 0.5f ? "BP" : "Bell";
        case TextRule::oneDecimal:       return fixed (value, 1);
        case TextRule::delayPosition:    return value > 0.5f ? "DRY" : "WET";
        case TextRule::decibelsTight:    return fixed (value, 1) + "dB";
        // Truncated at the parameter's 0.001 step: a typed -12 comes back from the host's
        // normalised value as -11.9999..., which must not show as -11.
        case TextRule::biasDecibels:     return juce::String (truncated (std::round ((double) value * 1000.0) / 1000.0)) + " dB";
    }

    // Reached only for a TextRule value that no case names, such as one cast from an out-of-range
    // integer.
    return {};
}

namespace
{
// Rules that show a word per step. Reading a number after dropping two characters turns every
// one of their own words into 0 ("OFF" on a bypass switch would bypass), so a typed word that one
// of the steps shows is read back as that step first. Stepped parameters do the same whatever
// their rule (a switch that shows "1" would otherwise read "1" as 0).
bool showsWordsPerStep (TextRule rule) noexcept
{
    // These are twelve rules. wholeNumber is not among them because it shows digits; stepped rows
    // that use it are caught by the interval test in stepShowing.
    constexpr TextRule wordRules[] = { TextRule::bypass, TextRule::active, TextRule::range, TextRule::curve,
                                       TextRule::onOff, TextRule::routeOne, TextRule::routeTwo, TextRule::oversamplingType,
                                       TextRule::driveRoute, TextRule::peakType, TextRule::slope, TextRule::delayPosition };
    return std::find (std::begin (wordRules), std::end (wordRules), rule) != std::end (wordRules);
}

std::optional<float> stepShowing (TextRule rule, const juce::String& textIn, float rangeStart, float rangeEnd, float interval)
{
    const auto typed = textIn.trim();
    // An interval of 1 or more counts as stepped. The default interval of 0 turns the step test
    // off for rules that show only numbers.
    const bool stepped = interval >= 1.0f;

    // Text that is empty or only spaces never matches a step and goes on to the rule's own
    // reading.
    if (typed.isEmpty() || ! (stepped || showsWordsPerStep (rule)))
        return std::nullopt;

    // A step selector's legal values are whole numbers from its start on.
    const float stepSize = stepped ? interval : 1.0f;

    // Starting at ceil(rangeStart) keeps steps on whole numbers, so LPF Stp tries 1..11. Word
    // rules whose interval is below 1 are walked in steps of 1. The match ignores case, so off
    // matches OFF.
    for (auto step = std::ceil (rangeStart); step <= rangeEnd; step += stepSize)
        if (valueToText (rule, step, rangeStart, rangeEnd).equalsIgnoreCase (typed))
            return step;

    return std::nullopt;
}
} // namespace

namespace
{
// A typed text that is no step's label, on a stepped filter selector. A whole number within the
// selector's range is a step number (as hosts and the renderer pass one); anything else is a
// frequency ("450", "2.5k"), which takes the nearest step, the upper one on a tie (so the midpoint
// between two steps goes up, as switching stepped mode on does).
float stepForTypedFrequency (TextRule rule, const juce::String& textIn, float rangeStart, float rangeEnd)
{
    const auto typed = textIn.trim();
    const float number = text::readWithKiloSuffix (typed);

    // On the HPF selector (0..10), 7 is step 7, while 7k and 7.5 are frequencies. 12 lies outside
    // the range and is read as 12 Hz.
    if (! typed.endsWithIgnoreCase ("k") && number == std::floor (number) && number >= rangeStart && number <= rangeEnd)
        return number;

    const bool hpf = rule == TextRule::hpfSteps;
    const auto stepHz = [hpf] (int i) {
        if (hpf)
            return vela::steps::hpfHz[i];

        // The LPF list gets one extra position past its end, lpfOpenHz, standing for the step that
        // shows OPEN. That is why count is the list size plus one.
        return i < (int) std::size (vela::steps::lpfHz) ? vela::steps::lpfHz[i] : lpfOpenHz;
    };
    const int count = hpf ? (int) std::size (vela::steps::hpfHz) : (int) std::size (vela::steps::lpfHz) + 1;
    int nearest = 0;

    // Using <= lets a later step win a tie, so a number exactly between two steps takes the upper
    // one.
    for (int i = 1; i < count; ++i)
        if (std::abs (number - stepHz (i)) <= std::abs (number - stepHz (nearest)))
            nearest = i;

    // The nearest position is offset by the selector's first whole step; for lpfSteps, which
    // starts at 1, position 0 becomes step 1.
    return std::ceil (rangeStart) + (float) nearest;
}
} // namespace

float textToValue (TextRule rule, const juce::String& textIn, float rangeStart, float rangeEnd, float interval)
{
    using namespace text;

    // Step labels win over every rule below, so OPEN on the LPF selector and Peak-2 on a curve row
    // read as their steps.
    if (const auto step = stepShowing (rule, textIn, rangeStart, rangeEnd, interval))
        return *step;

    switch (rule)
    {
        case TextRule::frequencyWhole:
        case TextRule::frequencyDecimal:
            return readWithKiloSuffix (textIn);

        case TextRule::hpfSteps:
        case TextRule::lpfSteps:
            return stepForTypedFrequency (rule, textIn, rangeStart, rangeEnd);

        case TextRule::blank:
        case TextRule::bypass:
        case TextRule::active:
        case TextRule::range:
        case TextRule::curve:
        case TextRule::onOff:
        case TextRule::routeOne:
        case TextRule::routeTwo:
        case TextRule::oversamplingType:
        case TextRule::driveRoute:
        case TextRule::wholeNumber:
        case TextRule::peakType:
            // Only text that matched no step label gets here; maybe reads as 0 once its last two
            // characters are dropped.
            return readDroppingTwo (textIn);

        case TextRule::dryPercent:
        case TextRule::percent:
            // 25 % Dry reads its leading 25 and gives 0.25.
            return readNumber (textIn) / 100.0f;

        case TextRule::amount:
            return readNumber (textIn) / 10.0f;

        case TextRule::timeScale:
            // This inverts the display mapping: on EF1 ATK (0.25..1900), typed 5 gives 5 * 1899.75
            // / 10 + 0.25 = 950.125.
            return toFloat ((double) readNumber (textIn) * timeScaleSpan (rangeStart, rangeEnd) / 10.0 + rangeStart);

        case TextRule::speed:
            // Typed 2 gives (2 - 1) * 0.0004 * 0.5 + 0.0011 = 0.0013.
            return toFloat (((double) readNumber (textIn) - 1.0) * speedStep * 0.5 + speedFirst);

        case TextRule::twoDecimals:
        case TextRule::decibels:
        case TextRule::slope:
        case TextRule::milliseconds:
        case TextRule::oneDecimal:
        case TextRule::delayPosition:
        case TextRule::decibelsTight:
        case TextRule::biasDecibels:
            // slope and delayPosition arrive here only when the text matched no step label. 24dB
            // on a slope row has already read as step 1, so a plain 2 is read as 2.
            return readNumber (textIn);
    }

    // Reached only for a rule value outside the enum.
    return 0.0f;
}

} // namespace vela
