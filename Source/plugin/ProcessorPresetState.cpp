#include "ProcessorPresetState.h"

#include "VelaProcessor.h"

juce::MemoryBlock ProcessorPresetState::getState()
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void ProcessorPresetState::applyState (const juce::MemoryBlock& state)
{
    // As a host restore: the editor refills both A/B slots with it.
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

juce::var ProcessorPresetState::getMarker (const juce::String& id, const juce::String& tree)
{
    return processor.getEXTRAState (id, tree);
}

void ProcessorPresetState::setMarker (const juce::var& value, const juce::String& id, const juce::String& tree)
{
    processor.setEXTRAState (value, id, tree);
}

void ProcessorPresetState::removeMarker (const juce::String& id, const juce::String& tree)
{
    processor.removeEXTRAState (id, tree);
}

void ProcessorPresetState::forgetEdits()
{
    processor.clearParametersTouched();
}

void ProcessorPresetState::presetApplied()
{
    processor.requestDriveCompensationReset();
}

void ProcessorPresetState::announceStateChange()
{
    // The editor's timer answers with a click on the info-dump switch, which the host hears.
    processor.infoDumpToggleRequest = true;
}
