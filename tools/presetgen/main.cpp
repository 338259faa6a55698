// Factory presets and user files.
//
//   vela_presetgen write DIR     makes every factory preset on a real processor into DIR
//   vela_presetgen check DIR     exits 1 unless DIR holds exactly what `write` would make
//   vela_presetgen install PRESET_DIR [GUIDE_DIR]
//                                copies the presets (and the user-guide PDFs) into the
//                                folders the plug-in reads, never replacing a preset there

#include "FactoryPresets.h"

#include "presets/UserFolders.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: vela_presetgen write DIR | check DIR | install PRESET_DIR [GUIDE_DIR]" << std::endl;
    return 2;
}

// Copies the files that match into target. A preset already there is the user's and stays;
// the guides are ours, so a newer one replaces the old.
int installFiles (const juce::File& source, const juce::String& pattern, const juce::File& target, bool replace)
{
    if (!target.createDirectory())
    {
        std::cerr << "vela_presetgen: cannot create " << target.getFullPathName() << std::endl;
        return 1;
    }

    int copied = 0, kept = 0;

    for (const auto& file : source.findChildFiles (juce::File::findFiles, false, pattern))
    {
        const auto destination = target.getChildFile (file.getFileName());

        if (destination.exists() && !replace)
            ++kept;
        else if (file.copyFileTo (destination))
            ++copied;
        else
        {
            std::cerr << "vela_presetgen: cannot copy to " << destination.getFullPathName() << std::endl;
            return 1;
        }
    }

    std::cout << "Installed " << copied << " file(s) into " << target.getFullPathName();

    if (kept > 0)
        std::cout << " (" << kept << " already there, left as they were)";

    std::cout << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 3)
        return usage();

    const juce::String mode (argv[1]);
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));

    if (mode == "install")
    {
        int result = installFiles (folder, "*.VelaPreset", vela::presetFolder(), false);

        if (result == 0 && argc > 3)
            result = installFiles (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])),
                                   "Vela Strix User Guide-*.pdf", vela::productDocumentsFolder().getChildFile ("User Guides"), true);

        return result;
    }

    if (mode != "write" && mode != "check")
        return usage();

    if (mode == "write" && !folder.createDirectory())
    {
        std::cerr << "vela_presetgen: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    int differences = 0;

    for (const auto& preset : velapresets::factoryPresets())
    {
        juce::String error;
        const auto blob = velapresets::makePresetBlob (preset, error);

        if (blob.isEmpty())
        {
            std::cerr << "vela_presetgen: " << error << std::endl;
            return 1;
        }

        const auto file = folder.getChildFile (velapresets::presetFileName (preset));

        if (mode == "write")
        {
            if (!file.replaceWithData (blob.getData(), blob.getSize()))
            {
                std::cerr << "vela_presetgen: cannot write " << file.getFullPathName() << std::endl;
                return 1;
            }
        }
        else
        {
            juce::MemoryBlock stored;

            if (!file.loadFileAsData (stored) || stored != blob)
            {
                std::cerr << "differs or missing: " << file.getFullPathName() << std::endl;
                ++differences;
            }
        }
    }

    if (mode == "write")
        std::cout << "Wrote " << velapresets::factoryPresets().size() << " presets into " << folder.getFullPathName() << std::endl;

    return differences == 0 ? 0 : 1;
}
