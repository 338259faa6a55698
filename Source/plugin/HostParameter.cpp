#include "HostParameter.h"

namespace vela
{
namespace
{
// The most values a selector has (the HPF and LPF step selectors, 11); the coarsest knob has 361.
constexpr int maxSelectorSteps = 32;
} // namespace

int selectorSteps (const juce::NormalisableRange<float>& range) noexcept
{
    if (! (range.interval > 0.0f) || ! (range.end > range.start))
        return 0;

    const double intervals = ((double) range.end - (double) range.start) / (double) range.interval;
    const double whole = std::round (intervals);

    // Float intervals such as 0.0002 do not divide their range exactly in binary.
    if (std::abs (intervals - whole) > 1.0e-3 || whole + 1.0 > maxSelectorSteps)
        return 0;

    return (int) whole + 1;
}

bool isOnOffSwitch (TextRule rule, int steps) noexcept
{
    if (steps != 2)
        return false;

    return rule == TextRule::onOff || rule == TextRule::active || rule == TextRule::wholeNumber
           || rule == TextRule::oneDecimal || rule == TextRule::blank;
}

HostParameter::HostParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, juce::NormalisableRange<float> valueRange,
                              float initialValue, const juce::AudioParameterFloatAttributes& attributes, TextRule rule)
    : juce::AudioParameterFloat (parameterID, parameterName, valueRange, initialValue, attributes),
      steps (selectorSteps (valueRange)),
      onOff (isOnOffSwitch (rule, steps))
{
}

int HostParameter::getNumSteps() const { return steps > 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps(); }
bool HostParameter::isDiscrete() const { return steps > 0; }
bool HostParameter::isBoolean() const { return onOff; }
} // namespace vela
