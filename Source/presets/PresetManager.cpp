#include "PresetManager.h"

#include "Globals.h"
#include "util/CheckedFileWrite.h"

#include <algorithm>
#include <utility>

PresetManager::PresetManager (juce::File folderOfPresets)
    : presetFolder (std::move (folderOfPresets))
{
}

juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File> files)
{
    const auto listed = presetFolder.findChildFiles (juce::File::findFiles, false, "*" + Globals::presetExtention,
                                                     juce::File::FollowSymlinks::yes);

    juce::Array<juce::File> presets;

    // Hidden files are not presets, but they are the user's: leave them where they are.
    for (const auto& file : listed)
        if (! file.getFileName().startsWithChar ('.'))
            presets.add (file);

    // The directory's own order differs between file systems and changes when a file is
    // replaced; in name order the list (and so every stored index) stays the same from scan to
    // scan and machine to machine.
    std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compare (b.getFileName()) < 0;
    });

    files.addArray (presets);
    return files;
}

int PresetManager::findDefaultPreset (const juce::Array<juce::File>& files)
{
    const auto defaultName = "Default" + Globals::presetExtention;
    int found = -1;

    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = files.getReference (i).getFileName();

        if (name == defaultName)
            return i;

        if (name.equalsIgnoreCase (defaultName) && (found < 0 || name.compare (files.getReference (found).getFileName()) < 0))
            found = i;
    }

    return found;
}

juce::Array<juce::File> PresetManager::pushTheDefaultToTop (juce::Array<juce::File> files)
{
    const int index = findDefaultPreset (files);

    if (index > 0)
        files.swap (0, index);

    return files;
}

juce::Array<juce::File> PresetManager::sortThePresetsAlphabetically (juce::Array<juce::File> files)
{
    const int n = files.size();

    if (n < 3)
        return files;

    for (int pass = 0; pass < n - 2; ++pass)
        for (int j = 2; j < n; ++j)
            if (files.getReference (j - 1).getFileNameWithoutExtension()
                    .compareIgnoreCase (files.getReference (j).getFileNameWithoutExtension()) >= 0)
                files.swap (j - 1, j);

    return files;
}

void PresetManager::setIndexEntries (juce::XmlElement& xml, int index)
{
    if (! xml.getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
        return;

    for (auto* child : xml.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (Globals::pEXTRATree2)
            && child->getStringAttribute ("id").equalsIgnoreCase (Globals::pPresetIndex))
            child->setAttribute ("value", (double) index);
}

void PresetManager::setNameEntry (juce::XmlElement& xml, const juce::File& file)
{
    if (! xml.getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
        return;

    for (auto* child = xml.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->getTagName().equalsIgnoreCase (Globals::pPresetNameTree))
            xml.removeChildElement (child, true);

        child = next;
    }

    auto* name = xml.createNewChildElement (Globals::pPresetNameTree);
    name->setAttribute ("id", Globals::pPresetName);
    name->setAttribute ("value", presetNameOf (file));
}

void PresetManager::writeIfChanged (const juce::File& file, const juce::MemoryBlock& before, const juce::MemoryBlock& after)
{
    // An unchanged file is not touched: fewer writes, and backup tools see no change.
    if (after == before)
        return;

    const auto result = vela::writeFileChecked (file, after);

    if (result.failed())
        writeFailures.add (result.getErrorMessage());
}

void PresetManager::rewriteEach (const juce::Array<juce::File>& files, const std::function<void (juce::XmlElement&, int)>& edit,
                                 int numTrailingZeros)
{
    writeFailures.clear();

    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);
        juce::MemoryBlock bytes;
        auto xml = readPresetXml (file, bytes);

        if (xml == nullptr)
            continue;

        edit (*xml, i);
        writeIfChanged (file, bytes, vela::writeStateBlob (*xml, numTrailingZeros));
    }
}

juce::Array<juce::File> PresetManager::parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files)
{
    // Eight trailing zeros: readers stop at the first one, and setPresetNames rewrites the exact form.
    rewriteEach (files, [] (juce::XmlElement& xml, int index) { setIndexEntries (xml, index); }, 8);
    return files;
}

juce::Array<juce::File> PresetManager::setPresetNames (juce::Array<juce::File> files)
{
    rewriteEach (files, [&files] (juce::XmlElement& xml, int index) { setNameEntry (xml, files.getReference (index)); }, 1);
    return files;
}

juce::Array<juce::File> PresetManager::scan()
{
    auto files = fillTheFileArray ({});
    files = pushTheDefaultToTop (files);
    files = sortThePresetsAlphabetically (files);

    // Re-indexing and naming in one pass end in the same bytes as the two steps one after the
    // other, with one write instead of two.
    rewriteEach (files, [&files] (juce::XmlElement& xml, int index) {
        setIndexEntries (xml, index);
        setNameEntry (xml, files.getReference (index));
    }, 1);

    return files;
}

juce::Result PresetManager::storeDefaultWindowSize (int width, int height)
{
    const auto files = fillTheFileArray ({});
    const int index = findDefaultPreset (files);

    if (index < 0)
        return juce::Result::ok();

    const auto& file = files.getReference (index);
    juce::MemoryBlock bytes;
    auto xml = readPresetXml (file, bytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
        return juce::Result::ok();

    // A default preset made before any size was stored has no size entries: they are added,
    // or the next instance would open at the base size after all.
    for (const auto& [id, value] : { std::pair { &Globals::pWindowWidth, width }, std::pair { &Globals::pWindowHeight, height } })
    {
        bool found = false;

        for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
            if (child->getStringAttribute ("id") == *id)
            {
                child->setAttribute ("value", value);
                found = true;
            }

        if (! found)
        {
            auto* entry = xml->createNewChildElement (Globals::pEXTRATree);
            entry->setAttribute ("id", *id);
            entry->setAttribute ("value", value);
        }
    }

    const auto after = vela::writeStateBlob (*xml);
    return after == bytes ? juce::Result::ok() : vela::writeFileChecked (file, after);
}

std::unique_ptr<juce::XmlElement> PresetManager::getXmlFromBinary (const void* data, int sizeInBytes)
{
    return vela::readStateXml (data, (size_t) juce::jmax (0, sizeInBytes));
}

juce::String PresetManager::presetNameOf (const juce::File& file)
{
    return file.getFileName().dropLastCharacters (Globals::presetExtention.length());
}

namespace
{
/** Reads at most limit + 1 bytes, so a file that grows after it was listed is still caught. */
bool readCapped (const juce::File& file, juce::int64 limit, juce::MemoryBlock& data)
{
    data.reset();
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    in.readIntoMemoryBlock (data, (ssize_t) (limit + 1));
    return in.getStatus().wasOk();
}
} // namespace

std::unique_ptr<juce::XmlElement> PresetManager::readPresetXml (const juce::File& file, juce::MemoryBlock& bytes)
{
    // Preset files are small; a huge one is not a preset and is not read at all.
    if (file.getSize() > maxPresetFileBytes || ! readCapped (file, maxPresetFileBytes, bytes)
        || (juce::int64) bytes.getSize() > maxPresetFileBytes)
        return {};

    return getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}

juce::Result PresetManager::loadPresetFile (const juce::File& file, juce::MemoryBlock& data)
{
    const auto name = presetNameOf (file).quoted();
    const auto failure = [&data] (const juce::String& message) {
        data.reset();
        return juce::Result::fail (message);
    };

    if (! file.existsAsFile() || ! readCapped (file, maxPresetFileBytes, data))
        return failure ("The preset " + name + " cannot be read.");

    if ((juce::int64) data.getSize() > maxPresetFileBytes)
        return failure ("The preset " + name + " is too large to be a preset.");

    const auto xml = vela::readStateXml (data.getData(), data.getSize());

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
        return failure ("The preset " + name + " is damaged or is not a preset of this plug-in.");

    return juce::Result::ok();
}
