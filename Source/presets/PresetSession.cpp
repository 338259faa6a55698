#include "PresetSession.h"

#include "Globals.h"

PresetSession::PresetSession (PresetStateAccess& stateToUse, PresetManager& managerToUse, vela::FileWriteSystem& filesToUse)
    : state (stateToUse), manager (managerToUse), files (filesToUse)
{
}

//==============================================================================
const juce::Array<juce::File>& PresetSession::scan()
{
    scannedPresets = manager.scan();
    return scannedPresets;
}

juce::Array<juce::File> PresetSession::listPresets()
{
    // Listing, default first and sorting only: nothing is rewritten.
    auto list = manager.fillTheFileArray ({});
    list = manager.pushTheDefaultToTop (list);
    return manager.sortThePresetsAlphabetically (list);
}

//==============================================================================
int PresetSession::presetIndex()
{
    // The missing-marker answer reads as 0.
    return (int) state.getMarker (Globals::pPresetIndex, Globals::pEXTRATree);
}

void PresetSession::setPresetIndex (int index)
{
    state.setMarker (index, Globals::pPresetIndex, Globals::pEXTRATree);
}

std::optional<juce::String> PresetSession::presetName()
{
    const auto name = state.getMarker (Globals::pPresetName, Globals::pPresetNameTree).toString();

    if (name.equalsIgnoreCase ("false") || name == Globals::invalidTree)
        return std::nullopt;

    return name;
}

bool PresetSession::isRedDotLit()
{
    return (bool) state.getMarker (Globals::pRedDotState, Globals::pEXTRATree);
}

void PresetSession::clearRedDot()
{
    state.setMarker (0, Globals::pRedDotState, Globals::pEXTRATree);
    state.forgetEdits();
}

//==============================================================================
PresetSession::LoadResult PresetSession::load (int index, bool apply)
{
    const auto list = listPresets();

    if (! juce::isPositiveAndBelow (index, list.size()))
        return { LoadOutcome::noSuchPreset };

    juce::MemoryBlock data;
    const auto loaded = PresetManager::loadPresetFile (list.getReference (index), data);

    if (loaded.failed())
        return { LoadOutcome::unreadable, loaded };

    setPresetIndex (index);

    if (! apply)
        return { LoadOutcome::selected };

    state.setMarker (0, Globals::pVersion, Globals::pVersionTree);
    state.applyState (data);

    // The file brings its own markers, whose index may be stale or missing: the state must name
    // the preset that was just loaded.
    setPresetIndex (index);
    clearRedDot();
    state.presetApplied();
    return { LoadOutcome::applied };
}

//==============================================================================
PresetSession::SavedMarkers PresetSession::markAsSaved (const juce::String& name)
{
    SavedMarkers before;
    before.name = state.getMarker (Globals::pPresetName, Globals::pPresetNameTree);
    before.redDotLit = isRedDotLit();
    state.setMarker (name, Globals::pPresetName, Globals::pPresetNameTree);
    clearRedDot();
    return before;
}

void PresetSession::restoreMarkers (const SavedMarkers& before)
{
    // The settings were not saved as a preset of the list: they keep the name of the preset
    // they came from and, if they differed from it, the red dot.
    if (before.name.toString() != Globals::invalidTree)
        state.setMarker (before.name, Globals::pPresetName, Globals::pPresetNameTree);
    else
        state.removeMarker (Globals::pPresetName, Globals::pPresetNameTree);

    if (before.redDotLit)
        state.setMarker (1, Globals::pRedDotState, Globals::pEXTRATree);
}

juce::Result PresetSession::saveCurrentStateInto (const juce::File& file, const juce::String& name, SavedMarkers& before)
{
    // The file must hold the markers of a saved preset, so they are set before the state is taken.
    before = markAsSaved (name);
    const auto written = vela::writeFileChecked (file, state.getState(), files);

    if (written.failed())
        restoreMarkers (before);

    return written;
}

juce::Result PresetSession::overwrite (const juce::String& name)
{
    juce::File target;

    for (const auto& f : listPresets())
        if (PresetManager::presetNameOf (f) == name)
        {
            target = f;
            break;
        }

    // Nothing is written, so nothing may look saved.
    if (target == juce::File())
        return juce::Result::fail ("The preset " + name.quoted() + " is no longer in the preset folder.");

    SavedMarkers before;
    return saveCurrentStateInto (target, name, before);
}

//==============================================================================
juce::File PresetSession::withPresetExtension (const juce::File& chosen)
{
    const auto name = chosen.getFileName();

    if (name.endsWith (Globals::presetExtention))
        return chosen;

    // "Pad.velapreset" becomes "Pad.VelaPreset": the folder is listed with the exact extension.
    const auto stem = name.endsWithIgnoreCase (Globals::presetExtention)
                          ? name.dropLastCharacters (Globals::presetExtention.length())
                          : name;
    return chosen.getSiblingFile (stem + Globals::presetExtention);
}

PresetSession::SaveAsTarget PresetSession::saveAsTarget (const juce::File& chosen) const
{
    const auto file = withPresetExtension (chosen);

    // The dialog warned about the name as typed; with the extension added it may name another,
    // existing preset, which must not be replaced without asking.
    return { file, file != chosen && file.exists() };
}

PresetSession::SaveAsResult PresetSession::saveAs (const juce::File& file)
{
    SavedMarkers before;

    if (const auto written = saveCurrentStateInto (file, PresetManager::presetNameOf (file), before); written.failed())
        return { written };

    // Only a file of the list becomes the preset in use; a copy saved anywhere else is just a
    // file, and the list (and the settings) stay as they were.
    bool inList = false;

    for (const auto& f : listPresets())
        inList = inList || vela::isSameFile (f, file);

    if (! inList)
    {
        restoreMarkers (before);
        return {};
    }

    scan();

    for (int j = 0; j < scannedPresets.size(); ++j)
    {
        if (! vela::isSameFile (scannedPresets.getReference (j), file))
            continue;

        juce::MemoryBlock saved;

        if (PresetManager::loadPresetFile (scannedPresets.getReference (j), saved).wasOk())
            state.applyState (saved);

        setPresetIndex (j);
        state.announceStateChange();
        return { juce::Result::ok(), true, j };
    }

    return { juce::Result::ok(), true };
}
