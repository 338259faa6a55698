#include "ArtList.h"

#include <iostream>

// Usage: vela_artgen <output folder>. Rewrites every image of the editor.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vela_artgen <output folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const int failures = art::writeKnobArt (folder) + art::writeButtonArt (folder) + art::writePanelArt (folder);

    if (failures > 0)
    {
        std::cerr << failures << " images could not be written\n";
        return 1;
    }

    std::cout << "art written to " << folder.getFullPathName() << "\n";
    return 0;
}
