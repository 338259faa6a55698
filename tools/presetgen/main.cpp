// Factory presets and user files.
//
//   vela_presetgen write DIR     makes every factory preset on a real processor into DIR
//   vela_presetgen check DIR     exits 1 unless DIR holds exactly what `write` would make
//   vela_presetgen install PRESET_DIR [GUIDE_DIR]
//                                copies the presets (and the user-guide PDFs) into the
//                                folders the plug-in reads, never replacing a preset there
//                                (nor adding one whose name differs from it only in letter case)

#include "FactoryPresets.h"
#include "Installer.h"

#include "presets/UserFolders.h"
#include "util/CheckedFileWrite.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: vela_presetgen write DIR | check DIR | install PRESET_DIR [GUIDE_DIR]" << std::endl;
    return 2;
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
        int result = velapresets::installFiles (folder, "*.VelaPreset", vela::presetFolder(), false, std::cout, std::cerr);

        if (result == 0 && argc > 3)
            result = velapresets::installFiles (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])),
                                                "Vela Strix User Guide-*.pdf", vela::userGuideFolder(),
                                                true, std::cout, std::cerr);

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
            if (const auto result = vela::writeFileChecked (file, blob); result.failed())
            {
                std::cerr << "vela_presetgen: " << result.getErrorMessage() << std::endl;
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
