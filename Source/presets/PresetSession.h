#pragma once

#include "presets/PresetManager.h"
#include "presets/PresetStateAccess.h"
#include "util/CheckedFileWrite.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The presets as the user works with them: loading one from the list, saving over it, Save As,
    and the markers the state carries about them (the preset index, the preset name and the red
    dot, lit while the settings differ from what was loaded or saved). Every marker write of the
    preset strip happens here; the strip shows what this answers and asks nothing else.

    The list is the folder's presets in PresetManager order; an index is a place in that list,
    as the index marker stores it. Message thread only. */
class PresetSession
{
public:
    /** Writes go through `files` (tests make a step of them fail). */
    PresetSession (PresetStateAccess& state, PresetManager& manager,
                   vela::FileWriteSystem& files = vela::FileWriteSystem::standard());

    //==============================================================================
    /** Rescans the folder, rewriting each preset's index and name entries where they differ
        from its place and file name. A preset that cannot be rewritten keeps its old content
        and stays in the list. */
    const juce::Array<juce::File>& scan();

    /** The list of the last scan. */
    const juce::Array<juce::File>& getPresets() const noexcept { return scannedPresets; }

    /** The folder's presets in list order as they are now; nothing is rewritten. */
    juce::Array<juce::File> listPresets();

    //==============================================================================
    /** The index marker as a whole number (a missing marker reads as 0, the default preset). */
    int presetIndex();

    /** The name marker, or nothing when the state has none. */
    std::optional<juce::String> presetName();

    /** Whether the red-dot marker is lit. */
    bool isRedDotLit();

    /** Marks the current settings as saved: the dot goes out and the edits so far are forgotten. */
    void clearRedDot();

    //==============================================================================
    enum class LoadOutcome
    {
        noSuchPreset,  ///< the index is outside the list: nothing happened
        unreadable,    ///< damaged, oversized or unreadable: nothing changed, the result says why
        selected,      ///< only the index marker names the preset; the settings stay
        applied        ///< the preset's settings are in place, with its index and the dot out
    };

    struct LoadResult
    {
        LoadOutcome outcome;
        juce::Result result = juce::Result::ok();
    };

    /** Loads the preset at this index of the list. With `apply` its state replaces the
        settings; without, only the index marker is written, so the state names the preset
        while the settings stay as they are (the strip selecting what the state already holds). */
    LoadResult load (int index, bool apply);

    //==============================================================================
    /** Writes the current settings over the preset of the list with this name, marked as
        saved. The folder may have changed since the list was built: only a file of that name is
        ever written. On failure the markers stay as they were and the answer says why. */
    juce::Result overwrite (const juce::String& name);

    /** Where Save As writes for a name chosen in the dialog, and whether the user must be asked
        first: adding the extension may name an existing preset the dialog did not warn about. */
    struct SaveAsTarget
    {
        juce::File file;
        bool askBeforeReplacing = false;
    };

    SaveAsTarget saveAsTarget (const juce::File& chosen) const;

    /** What Save As did: failed (the markers stay as they were), or wrote the file. A file of
        the list rescans the list and becomes the preset in use at `selected` (its state applied,
        the host told); a copy anywhere else is just a file: no rescan, and `selected` is -1. */
    struct SaveAsResult
    {
        juce::Result result = juce::Result::ok();
        bool rescanned = false;
        int selected = -1;
    };

    SaveAsResult saveAs (const juce::File& file);

    /** The file a name typed into the save dialog stands for: it always ends in the preset
        extension, added when the name lacks it. */
    static juce::File withPresetExtension (const juce::File& chosen);

private:
    /** The name marker and red dot as they were before a save marked the settings as saved. */
    struct SavedMarkers
    {
        juce::var name;
        bool redDotLit = false;
    };

    SavedMarkers markAsSaved (const juce::String& name);
    void restoreMarkers (const SavedMarkers& before);
    void setPresetIndex (int index);

    /** Marks the preset as saved and writes the current state into the file; on failure the
        markers are restored and the answer says why. */
    juce::Result saveCurrentStateInto (const juce::File& file, const juce::String& name, SavedMarkers& before);

    PresetStateAccess& state;
    PresetManager& manager;
    vela::FileWriteSystem& files;
    juce::Array<juce::File> scannedPresets;

    JUCE_DECLARE_NON_COPYABLE (PresetSession)
};
