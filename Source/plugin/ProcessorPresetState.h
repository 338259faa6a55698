#pragma once

#include "presets/PresetStateAccess.h"

class VelaProcessor;

/** The processor's state as the preset session sees it: the state blob, the extra entries as
    markers, the edit flag, the drive's level reset and the host's "state changed" nudge. */
class ProcessorPresetState : public PresetStateAccess
{
public:
    explicit ProcessorPresetState (VelaProcessor& p) : processor (p) {}

    juce::MemoryBlock getState() override;
    void applyState (const juce::MemoryBlock& state) override;
    juce::var getMarker (const juce::String& id, const juce::String& tree) override;
    void setMarker (const juce::var& value, const juce::String& id, const juce::String& tree) override;
    void removeMarker (const juce::String& id, const juce::String& tree) override;
    void forgetEdits() override;
    void presetApplied() override;
    void announceStateChange() override;

private:
    VelaProcessor& processor;
};
