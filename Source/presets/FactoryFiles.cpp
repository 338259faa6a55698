/*
 * Seeds the user's preset and guide folders from a factory data folder, then returns the preset
 * folder. factoryFolder picks the source, copyFactoryFilesIfMissing decides which sets to copy,
 * and copyMissingFiles copies each matching file the target lacks, gathering a count and error
 * messages into a FactoryCopy. presetFolderWithFactoryFiles only logs failures and returns the
 * folder anyway.
 */
#include "FactoryFiles.h"

#include "UserFolders.h"
#include "util/CheckedFileWrite.h"

#ifndef VELA_FACTORY_DATA_DIR
 // The build may set its own factory folder; this path is used only when neither environment
 // variable is set.
 #define VELA_FACTORY_DATA_DIR "/usr/share/vela-strix"
#endif

namespace vela
{
namespace
{
// Case-insensitive, so a user's preset.velapreset keeps Preset.VelaPreset from being copied.
bool hasFileNamed (const juce::Array<juce::File>& files, const juce::String& name)
{
    for (const auto& file : files)
        if (file.getFileName().equalsIgnoreCase (name))
            return true;

    return false;
}

bool holdsAPreset (const juce::File& folder)
{
    // Only the folder's top level counts; a preset inside a subfolder does not.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file.getFileExtension().equalsIgnoreCase (".VelaPreset"))
            return true;

    return false;
}
} // namespace

juce::File factoryFolder()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable (factoryFolderVariable, {});

    // A relative override yields an empty File, which copyFactoryFilesIfMissing treats as no
    // factory folder.
    if (overridden.isNotEmpty())
        return juce::File::isAbsolutePath (overridden) ? juce::File (overridden) : juce::File();

    // A custom preset folder without a factory override means nothing is copied.
    if (juce::SystemStats::getEnvironmentVariable (presetFolderVariable, {}).isNotEmpty())
        return {};

    return juce::File (VELA_FACTORY_DATA_DIR);
}

FactoryCopy copyMissingFiles (const juce::File& source, const juce::String& pattern, const juce::File& target)
{
    FactoryCopy result;

    if (! source.isDirectory())
        return result;

    // Listed once, before copying, so names are compared with what the target held at the start.
    const auto present = target.findChildFiles (juce::File::findFilesAndDirectories, false, "*");

    for (const auto& file : source.findChildFiles (juce::File::findFiles, false, "*"))
    {
        if (! file.getFileName().matchesWildcard (pattern, true) || hasFileNamed (present, file.getFileName()))
            continue;

        // The folder is made only once a file needs copying; if that fails, no further file is
        // tried.
        if (! target.createDirectory())
        {
            result.errors.add ("cannot create " + target.getFullPathName());
            return result;
        }

        juce::MemoryBlock content;

        if (! file.loadFileAsData (content))
        {
            result.errors.add ("cannot read " + file.getFullPathName());
            // An unreadable file is skipped, and the rest are still copied.
            continue;
        }

        if (const auto written = writeFileChecked (target.getChildFile (file.getFileName()), content); written.failed())
            result.errors.add (written.getErrorMessage());
        else
            ++result.copied;
    }

    return result;
}

FactoryCopy copyFactoryFilesIfMissing (const juce::File& factory, const juce::File& presetFolder, const juce::File& guideFolder)
{
    FactoryCopy result;

    if (factory == juce::File() || ! factory.isDirectory())
        return result;

    const auto add = [&result] (const FactoryCopy& part)
    {
        result.copied += part.copied;
        result.errors.addArray (part.errors);
    };

    // Presets come only into a folder that has none, so once the user has any preset, deleted
    // factory presets stay deleted; guides are topped up file by file on every call.
    if (! holdsAPreset (presetFolder))
        add (copyMissingFiles (factory.getChildFile ("presets"), "*.VelaPreset", presetFolder));

    add (copyMissingFiles (factory.getChildFile ("guides"), "*.pdf", guideFolder));
    return result;
}

juce::File presetFolderWithFactoryFiles()
{
    const auto presets = presetFolder();
    const auto copy = copyFactoryFilesIfMissing (factoryFolder(), presets, userGuideFolder());

    for (const auto& error : copy.errors)
        juce::Logger::writeToLog ("Vela Strix: factory files not copied: " + error);

    return presets;
}
} // namespace vela
