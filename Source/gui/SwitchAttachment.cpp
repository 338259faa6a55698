/*
 * Keeps a toggle button and a parameter in step through a ParameterAttachment, and flags each
 * value the parameter pushes so that clicks and pushes can be told apart.
 */
#include "SwitchAttachment.h"

SwitchAttachment::SwitchAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& b)
    : button (b),
      attachment (*state.getParameter (parameterID), [this] (float f) { setValue (f); }, state.undoManager)
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

SwitchAttachment::~SwitchAttachment()
{
    button.removeListener (this);
}

void SwitchAttachment::setValue (float newValue)
{
    // The flag is reset when the setter leaves scope, after every listener has seen the
    // synchronous change.
    const juce::ScopedValueSetter<bool> applying (applyingParameterValue, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void SwitchAttachment::buttonClicked (juce::Button*)
{
    if (! applyingParameterValue)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
