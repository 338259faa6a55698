#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velapresets
{
/** One factory preset: a name and the settings that differ from the defaults, written
    as a user would type them for the renderer's --set ("LPF=2k", "EF2 ACTV=ON"). */
struct FactoryPreset
{
    const char* name;
    const char* purpose;
    std::vector<const char*> settings;
};

/** The factory presets, "Default" first. */
const std::vector<FactoryPreset>& factoryPresets();

/** The preset as a state blob, made on a real processor: every parameter at its default,
    then the preset's settings, then its name entry. Same bytes on every run. On a setting
    that does not parse, returns an empty block and error says which. */
juce::MemoryBlock makePresetBlob (const FactoryPreset& preset, juce::String& error);

/** The file name of a preset: its name plus ".VelaPreset". */
juce::String presetFileName (const FactoryPreset& preset);
} // namespace velapresets
