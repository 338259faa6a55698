#pragma once

#include <juce_core/juce_core.h>

namespace vela
{
/** Environment variable that, when set, names the folder of installed factory files (tests
    point it at a folder of their own). */
inline constexpr const char* factoryFolderVariable = "VELA_FACTORY_DIR";

/** The folder a system-wide install keeps the factory files in: "presets" (the .VelaPreset
    files) and "guides" (the user-guide PDFs), e.g. /usr/share/vela-strix.

    VELA_FACTORY_DIR when set; otherwise nothing when VELA_PRESET_DIR is set (a test's or a
    tool's sandbox must never fill up from the machine's install); otherwise the folder the
    build was configured to install into. */
juce::File factoryFolder();

/** What a copy of factory files did: how many it copied, and each failure. */
struct FactoryCopy
{
    int copied = 0;
    juce::StringArray errors;
};

/** Copies each file of source whose name matches pattern (any letter case) and that target
    lacks under that name in any letter case. Never replaces a file; every copy is a checked
    write, so a failure leaves nothing half-written. */
FactoryCopy copyMissingFiles (const juce::File& source, const juce::String& pattern, const juce::File& target);

/** A user's first instance on a system-wide install: when presetFolder holds no preset, the
    factory presets are copied into it; a user guide missing from guideFolder is copied there.
    Presets the user has are never touched, and presets the user deleted from a folder that
    still holds others stay deleted. */
FactoryCopy copyFactoryFilesIfMissing (const juce::File& factory, const juce::File& presetFolder, const juce::File& guideFolder);

/** presetFolder(), after copyFactoryFilesIfMissing from factoryFolder() into it and into the
    "User Guides" folder beside it (failures are logged; the plug-in starts regardless). */
juce::File presetFolderWithFactoryFiles();
} // namespace vela
