#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a toggle button to a parameter exactly as JUCE's ButtonParameterAttachment does, and
    lets the button's other listeners tell the user's click from a value the parameter pushed
    (host automation, a state restore, a preset, A/B). Interlocks that would move other
    parameters must act only on the user's click. */
class SwitchAttachment : private juce::Button::Listener
{
public:
    SwitchAttachment (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::Button&);
    ~SwitchAttachment() override;

    /** True while the button is being set from the parameter, not clicked by the user. */
    bool isApplyingParameterValue() const noexcept { return applyingParameterValue; }

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    juce::ParameterAttachment attachment;
    bool applyingParameterValue = false;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};
