#pragma once

#include "ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vela
{
/** Steps of a range whose interval cuts it into a few values (a switch, a selector), or 0 when
    it reads as continuous: every knob has hundreds of steps, every selector a dozen at most. */
int selectorSteps (const juce::NormalisableRange<float>& range) noexcept;

/** True for a two-value parameter whose texts name no choice: off and on, 0 and 1. "Bypass"
    (its "ON" is 0) and the route, type and position switches are two-step selectors instead. */
bool isOnOffSwitch (TextRule rule, int steps) noexcept;

/** A float parameter that tells hosts its steps.

    JUCE's AudioParameterFloat reports every range as continuous, interval or not, so hosts
    drew switches as knobs and automated them as ramps. Values, snapping and texts are those of
    AudioParameterFloat; only what the host is told about steps changes: the VST3 step count,
    and the LV2 bundle's enumeration (scale points with each step's text) and "toggled". */
class HostParameter : public juce::AudioParameterFloat
{
public:
    HostParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, juce::NormalisableRange<float> valueRange,
                   float initialValue, const juce::AudioParameterFloatAttributes& attributes, TextRule rule);

    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;

private:
    const int steps;
    const bool onOff;
};
} // namespace vela
