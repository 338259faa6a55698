#pragma once

#include <juce_core/juce_core.h>

namespace vela
{
/** How a parameter turns its value into text and back. */
enum class TextRule
{
    blank,
    frequencyWhole,
    frequencyDecimal,
    hpfSteps,
    lpfSteps,
    bypass,
    active,
    range,
    curve,
    dryPercent,
    twoDecimals,
    decibels,
    onOff,
    percent,
    timeScale,
    amount,
    routeOne,
    routeTwo,
    speed,
    oversamplingType,
    slope,
    driveRoute,
    milliseconds,
    wholeNumber,
    peakType,
    oneDecimal,
    delayPosition,
    decibelsTight,
    biasDecibels
};

namespace text
{
    /** Skips leading white space and reads the longest leading decimal number
        (sign, digits, point, exponent). Text without one reads as 0; the result
        is always finite and within the float range. */
    float readNumber (const juce::String& text);

    /** Narrows to float, saturating at the float range; NaN gives 0. */
    float toFloat (double value);

    /** Removes the last two characters, then reads a number ("OFF" -> 0, "1.0" -> 1). */
    float readDroppingTwo (const juce::String& text);

    /** A trailing k or K multiplies by 1000. */
    float readWithKiloSuffix (const juce::String& text);

    /** Nearest integer, halves away from zero, saturated to the int range. */
    int wholeNumber (double value);

    /** Toward zero, saturated to the int range. */
    int truncated (double value);
} // namespace text

/** Value-to-text of a parameter; rangeStart/rangeEnd are the parameter's own range. */
juce::String valueToText (TextRule rule, float value, float rangeStart, float rangeEnd);

/** Text-to-value of a parameter. Pure and unclamped: the parameter clamps.

    A text that one of the parameter's own steps shows reads as that step, before the rule's
    reading: for the rules that show a word per step, and for every stepped parameter (interval
    1 or more), so "1" typed into a switch that shows "0" and "1" reads as 1, and "70" typed into
    the HPF step selector reads as the step that shows 70. On the stepped filter selectors any
    other number is a frequency and reads as the nearest step ("450" is the step that shows 500),
    unless it is a whole step number within their range. */
float textToValue (TextRule rule, const juce::String& text, float rangeStart, float rangeEnd, float interval = 0.0f);

} // namespace vela
