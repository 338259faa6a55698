#include "PresetManager.h"

#include "Globals.h"
#include "plugin/StateBlob.h"

PresetManager::PresetManager (juce::File folderOfPresets)
    : presetFolder (std::move (folderOfPresets))
{
}

juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File> files)
{
    const auto listed = presetFolder.findChildFiles (juce::File::findFiles, false, "*" + Globals::presetExtention,
                                                     juce::File::FollowSymlinks::yes);

    // Hidden files are not presets, but they are the user's: leave them where they are.
    for (const auto& file : listed)
        if (! file.getFileName().startsWithChar ('.'))
            files.add (file);

    return files;
}

juce::Array<juce::File> PresetManager::pushTheDefaultToTop (juce::Array<juce::File> files)
{
    const auto defaultName = "Default" + Globals::presetExtention;

    for (int i = 0; i < files.size(); ++i)
    {
        if (files.getReference (i).getFileName().equalsIgnoreCase (defaultName))
        {
            files.swap (0, i);
            break;
        }
    }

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

juce::Array<juce::File> PresetManager::parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files)
{
    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);
        auto xml = readPresetXml (file);

        if (xml == nullptr)
            continue;

        if (xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
            for (auto* child : xml->getChildIterator())
                if (child->getTagName().equalsIgnoreCase (Globals::pEXTRATree2)
                    && child->getStringAttribute ("id").equalsIgnoreCase (Globals::pPresetIndex))
                    child->setAttribute ("value", (double) i);

        // Eight trailing zeros: readers stop at the first one, and setPresetNames rewrites the exact form.
        const auto blob = vela::writeStateBlob (*xml, 8);
        file.replaceWithData (blob.getData(), blob.getSize());
    }

    return files;
}

juce::Array<juce::File> PresetManager::setPresetNames (juce::Array<juce::File> files)
{
    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);
        auto xml = readPresetXml (file);

        if (xml == nullptr)
            continue;

        if (xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
        {
            for (auto* child = xml->getFirstChildElement(); child != nullptr;)
            {
                auto* next = child->getNextElement();

                if (child->getTagName().equalsIgnoreCase (Globals::pPresetNameTree))
                    xml->removeChildElement (child, true);

                child = next;
            }

            auto* name = xml->createNewChildElement (Globals::pPresetNameTree);
            name->setAttribute ("id", Globals::pPresetName);
            name->setAttribute ("value", presetNameOf (file));
        }

        const auto blob = vela::writeStateBlob (*xml);
        file.replaceWithData (blob.getData(), blob.getSize());
    }

    return files;
}

std::unique_ptr<juce::XmlElement> PresetManager::getXmlFromBinary (const void* data, int sizeInBytes)
{
    return vela::readStateXml (data, (size_t) juce::jmax (0, sizeInBytes));
}

juce::String PresetManager::presetNameOf (const juce::File& file)
{
    return file.getFileName().dropLastCharacters (Globals::presetExtention.length());
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetXml (const juce::File& file)
{
    juce::MemoryBlock data;

    // Preset files are small; a huge one is not a preset and is not read at all.
    if (file.getSize() > (juce::int64) (vela::maxStateTextBytes + 64) || ! file.loadFileAsData (data))
        return {};

    return getXmlFromBinary (data.getData(), (int) data.getSize());
}
