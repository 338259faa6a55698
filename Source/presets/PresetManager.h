#pragma once

#include "presets/StateBlob.h"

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

    /** Appends the folder's preset files, in byte order of their names (never the directory's
        own order, which a rewrite may change). Files whose name begins with "." (companion
        files some file systems create) are skipped and left on disk. */
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files);

    /** Moves the default preset (findDefaultPreset) to index 0. */
    juce::Array<juce::File> pushTheDefaultToTop (juce::Array<juce::File> files);

    /** Sorts indices 1 and up by name, case-insensitively, in n - 2 exchange passes; index 0 stays. */
    juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);

    /** Writes each file's position into its "EXTRA2" preset-index entries and rewrites the file
        when that changes its bytes. */
    juce::Array<juce::File> parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files);

    /** Gives each file exactly one "PRESETNAME" entry, its preset name, and rewrites the file
        when that changes its bytes. */
    juce::Array<juce::File> setPresetNames (juce::Array<juce::File> files);

    /** The full scan: lists, orders, then re-indexes and names every file in one pass, so a
        file is written at most once, and only when its bytes change. A file that cannot be
        rewritten keeps its old content and the scan goes on (see getWriteFailures). */
    juce::Array<juce::File> scan();

    /** The errors of the rewrites that failed during the last scan or rewriting step. */
    const juce::StringArray& getWriteFailures() const noexcept { return writeFailures; }

    /** The index of the default preset in files, or -1. Names that differ only in letter case
        count as one: the file named exactly "Default" + extension wins, otherwise the first of
        the others in byte order of their names, so the answer never depends on the listing order. */
    static int findDefaultPreset (const juce::Array<juce::File>& files);

    /** Stores a window size in the default preset's "EXTRA" width and height entries, adding
        them when the file has none. Without a readable default preset nothing is written and the
        answer is ok; a failed write keeps the file as it was and answers the error. */
    juce::Result storeDefaultWindowSize (int width, int height);

    /** Preset files larger than this (the longest state text with its header and padding) are
        not presets and are never read. */
    static constexpr juce::int64 maxPresetFileBytes = (juce::int64) vela::maxStateTextBytes + 64;

    /** Reads a preset file for applying: at most maxPresetFileBytes, and it must hold a state of
        this plug-in. On failure `data` is empty and the answer says why, in words for the user. */
    static juce::Result loadPresetFile (const juce::File& file, juce::MemoryBlock& data);

    /** The XML of a state blob, or null; the same screened reader the processor uses. */
    std::unique_ptr<juce::XmlElement> getXmlFromBinary (const void* data, int sizeInBytes);

    /** The file name without the extension's 11 characters; empty for shorter names. */
    static juce::String presetNameOf (const juce::File& file);

    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

private:
    /** The file's bytes and XML; null XML when it is no state blob. */
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file, juce::MemoryBlock& bytes);
    static void setIndexEntries (juce::XmlElement& xml, int index);
    static void setNameEntry (juce::XmlElement& xml, const juce::File& file);
    void writeIfChanged (const juce::File& file, const juce::MemoryBlock& before, const juce::MemoryBlock& after);

    /** Reads each preset, lets edit change its tree (with the file's index in the list) and
        writes the file back only when its bytes change; failures go to writeFailures. */
    void rewriteEach (const juce::Array<juce::File>& files, const std::function<void (juce::XmlElement&, int)>& edit,
                      int numTrailingZeros);

    juce::File presetFolder;
    juce::StringArray writeFailures;
};
