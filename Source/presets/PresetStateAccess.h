#pragma once

#include <juce_core/juce_core.h>

/** What the preset session needs of the plug-in's state, so that presets/ never sees the
    processor: the whole state as a preset file holds it, and the marker entries ("extra"
    entries: an id inside a tree type) that name the preset in use and flag unsaved edits.

    Reads may have side effects the implementation needs (the processor writes an edit it has
    not yet recorded before any marker is read), so the session calls these in a fixed order.
    Message thread only. */
class PresetStateAccess
{
public:
    virtual ~PresetStateAccess() = default;

    /** The whole state, as the host would save it and a preset file holds it. */
    virtual juce::MemoryBlock getState() = 0;

    /** Replaces the settings with a preset file's state, its marker entries included, as a
        host restore does. A blob that holds no state of this plug-in changes nothing. */
    virtual void applyState (const juce::MemoryBlock& state) = 0;

    /** "value" of the marker entry, or Globals::invalidTree when there is none. */
    virtual juce::var getMarker (const juce::String& id, const juce::String& tree) = 0;

    /** Sets "value" of the marker entry, adding it when there is none. */
    virtual void setMarker (const juce::var& value, const juce::String& id, const juce::String& tree) = 0;

    /** Removes the marker entry. */
    virtual void removeMarker (const juce::String& id, const juce::String& tree) = 0;

    /** Forgets the parameter changes made so far: none of them lights the red dot any more. */
    virtual void forgetEdits() = 0;

    /** A preset replaced the settings: whatever measures them (the drive's level) starts anew. */
    virtual void presetApplied() = 0;

    /** Asks that the host be told the state changed. */
    virtual void announceStateChange() = 0;
};
