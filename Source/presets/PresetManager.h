#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Turns the preset folder into the ordered preset list: the default preset first, the
    rest by name, and every file's index and name entries kept in step with its place.

    The position of a file in the list is the preset index the state stores. Every
    operation reads the folder and the files afresh; the folder is never created.
    A full scan is fillTheFileArray, pushTheDefaultToTop, sortThePresetsAlphabetically,
    parseAndChangeTheIndexNumOFPresets and setPresetNames, in that order, from an
    empty array.
*/
class PresetManager
{
public:
    explicit PresetManager (juce::File folderOfPresets);

    /** Appends the folder's preset files, in directory-listing order. Files whose name
        begins with "." (companion files some file systems create) are skipped and left on disk. */
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files);

    /** Moves the first file named "Default" + extension (any letter case) to index 0. */
    juce::Array<juce::File> pushTheDefaultToTop (juce::Array<juce::File> files);

    /** Sorts indices 1 and up by name, case-insensitively, in n - 2 exchange passes; index 0 stays. */
    juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);

    /** Writes each file's position into its "EXTRA2" preset-index entries and rewrites the file. */
    juce::Array<juce::File> parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files);

    /** Gives each file exactly one "PRESETNAME" entry, its preset name, and rewrites the file. */
    juce::Array<juce::File> setPresetNames (juce::Array<juce::File> files);

    /** The XML of a state blob, or null; the same screened reader the processor uses. */
    std::unique_ptr<juce::XmlElement> getXmlFromBinary (const void* data, int sizeInBytes);

    /** The file name without the extension's 11 characters; empty for shorter names. */
    static juce::String presetNameOf (const juce::File& file);

    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

private:
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

    juce::File presetFolder;
};
