/*
 * Renders each art strip from the catalogue and writes it as a PNG into a folder named on the
 * command line, resolved against the working directory. Each file is written through
 * writeFileChecked, with a callback that encodes the image into the stream it is given. A failed
 * strip is reported and counted without stopping the rest. Exit code 2 means wrong usage, 1 means
 * the folder could not be made or any image failed, and 0 means every strip was written.
 */
#include "gui/art/ArtCatalogue.h"
#include "util/CheckedFileWrite.h"

#include <iostream>

// Usage: vela_artgen <output folder>. Writes every strip of the editor's art as <name>.png,
// at art resolution (twice the base size), frames stacked vertically.
int main (int argc, char** argv)
{
    // Exactly one argument is accepted; any other count exits with 2, kept apart from the 1 used
    // for write failures.
    if (argc != 2)
    {
        std::cerr << "usage: vela_artgen <output folder>\n";
        return 2;
    }

    // Keeps JUCE's GUI support initialised for the rest of main, around the rendering and PNG
    // encoding.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int failures = 0;

    // A failing strip only bumps the counter, so one bad file never stops the others.
    for (const auto& strip : art::allStrips())
    {
        const auto image = art::renderStrip (strip);
        const auto file = folder.getChildFile (strip.name + ".png");
        const auto result = vela::writeFileChecked (file, [&image] (juce::OutputStream& out) {
            return juce::PNGImageFormat().writeImageToStream (image, out) ? juce::Result::ok()
                                                                          : juce::Result::fail ("PNG encoding failed");
        });

        if (result.failed())
        {
            std::cerr << result.getErrorMessage() << "\n";
            ++failures;
        }
    }

    if (failures > 0)
    {
        std::cerr << failures << " images could not be written\n";
        return 1;
    }

    // Reached only with no failures, so this count equals the files written.
    std::cout << art::allStrips().size() << " images written to " << folder.getFullPathName() << "\n";
    return 0;
}
