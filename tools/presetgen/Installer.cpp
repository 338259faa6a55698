/*
 * Copies matching files from a source folder into a target folder, treating names that differ only
 * in letter case as the same file. installFiles asks existingNamesake, for each source file,
 * whether the target already has it. When replace is off, a match is counted as kept. Otherwise
 * the content goes through vela::writeFileChecked onto the match's own path. The first read or
 * write error stops the run with exit code 1; otherwise a summary is printed and 0 returned.
 */
#include "Installer.h"

#include "util/CheckedFileWrite.h"

namespace velapresets
{
// Returns an empty File when nothing matches; callers compare the result with juce::File().
juce::File existingNamesake (const juce::File& folder, const juce::String& name)
{
    // The exact name is checked first, so a direct hit needs no folder scan.
    if (folder.getChildFile (name).exists())
        return folder.getChildFile (name);

    // The scan covers only the folder's top level and includes directories, so a folder with a
    // matching name also counts. The first match in listing order wins.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (file.getFileName().equalsIgnoreCase (name))
            return file;

    return {};
}

int installFiles (const juce::File& source, const juce::String& pattern, const juce::File& target, bool replace,
                  std::ostream& out, std::ostream& err)
{
    // createDirectory also succeeds when the folder already exists, so running the install again
    // passes this step.
    if (!target.createDirectory())
    {
        err << "vela_presetgen: cannot create " << target.getFullPathName() << std::endl;
        return 1;
    }

    int copied = 0, kept = 0;

    // Only files directly in source that match the wildcard pattern are taken; subfolders are not
    // searched.
    for (const auto& file : source.findChildFiles (juce::File::findFiles, false, pattern))
    {
        const auto namesake = existingNamesake (target, file.getFileName());

        // A kept file is counted but never read or compared.
        if (namesake != juce::File() && !replace)
        {
            ++kept;
            continue;
        }

        juce::MemoryBlock content;

        // An error ends the whole install; files copied before it stay in place.
        if (!file.loadFileAsData (content))
        {
            err << "vela_presetgen: cannot read " << file.getFullPathName() << std::endl;
            return 1;
        }

        // A replaced guide keeps the name it had; an interrupted copy leaves the old one whole.
        const auto destination = namesake != juce::File() ? namesake : target.getChildFile (file.getFileName());
        // The destination is the namesake's own path when there is one, so its letter case
        // survives the replace.
        const auto result = vela::writeFileChecked (destination, content);

        if (result.failed())
        {
            err << "vela_presetgen: " << result.getErrorMessage() << std::endl;
            return 1;
        }

        ++copied;
    }

    // copied and kept add up to the number of matching source files on a run that reaches this
    // point.
    out << "Installed " << copied << " file(s) into " << target.getFullPathName();

    if (kept > 0)
        out << " (" << kept << " already there, left as they were)";

    out << std::endl;
    return 0;
}
} // namespace velapresets
