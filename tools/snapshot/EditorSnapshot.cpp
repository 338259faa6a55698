// Renders the editor to PNG files: one at the base size and one at twice that.
// Usage: vela_editor_snapshot <output folder> [state blob file]
//        vela_editor_snapshot --compare <before.png> <after.png> [difference.png]
//            how far two pictures differ (per-channel differences, counted by size), to check
//            that a change of the drawing code left the looks as they were; the optional third
//            file shows where (brighter is further off)
// Needs an X display; on a headless machine run it under xvfb-run.
#include "../../tests/ImageDifference.h"
#include "gui/VelaEditor.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"
#include "presets/UserFolders.h"
#include "util/CheckedFileWrite.h"

#include <cstdlib>
#include <iostream>

namespace juce
{
// JUCE's Linux message loop step; the modal loop helpers are compiled out of this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
    void runMessagesFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        const auto result = vela::writeFileChecked (file, [&image] (juce::OutputStream& out) {
            return juce::PNGImageFormat().writeImageToStream (image, out) ? juce::Result::ok()
                                                                          : juce::Result::fail ("PNG encoding failed");
        });

        if (result.failed())
            std::cerr << result.getErrorMessage() << "\n";

        return result.wasOk();
    }
} // namespace

int compare (const char* before, const char* after, const char* differenceFile)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto a = juce::ImageFileFormat::loadFrom (cwd.getChildFile (before));
    const auto b = juce::ImageFileFormat::loadFrom (cwd.getChildFile (after));

    if (! a.isValid() || ! b.isValid())
    {
        std::cerr << "cannot read " << (a.isValid() ? after : before) << "\n";
        return 2;
    }

    const auto d = imagediff::compare (a, b);
    std::cout << d.describe() << "\n";

    if (differenceFile != nullptr && d.sameSize)
    {
        juce::Image map (juce::Image::RGB, a.getWidth(), a.getHeight(), true);

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto ca = a.getPixelAt (x, y), cb = b.getPixelAt (x, y);
                const int diff = juce::jmax (std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                                             std::abs (ca.getBlue() - cb.getBlue()));
                map.setPixelAt (x, y, juce::Colour::greyLevel (juce::jmin (1.0f, (float) diff / 64.0f)));
            }

        if (! writePng (map, cwd.getChildFile (differenceFile)))
            return 1;
    }

    return d.sameSize ? 0 : 1;
}

int main (int argc, char** argv)
{
    if ((argc == 4 || argc == 5) && juce::String (argv[1]) == "--compare")
    {
        juce::ScopedJuceInitialiser_GUI gui;
        return compare (argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    }

    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: vela_editor_snapshot <output folder> [state file]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile (argv[1]);
    folder.createDirectory();

    // The picture must not depend on (or rewrite) the presets of whoever runs the tool: unless
    // told otherwise, the presets and the window-size file live in a scratch folder that holds
    // one "Default" preset, so the preset bar shows it selected.
    juce::TemporaryFile scratch;
    const auto scratchFolder = scratch.getFile();

    if (std::getenv (vela::presetFolderVariable) == nullptr)
    {
        const auto presets = scratchFolder.getChildFile ("Presets");
        presets.createDirectory();
        ::setenv (vela::presetFolderVariable, presets.getFullPathName().toRawUTF8(), 1);
        ::setenv (vela::configFolderVariable, scratchFolder.getChildFile ("VelaSystem").getFullPathName().toRawUTF8(), 1);

        juce::MemoryBlock defaults;
        VelaProcessor().getStateInformation (defaults);

        if (const auto result = vela::writeFileChecked (presets.getChildFile ("Default" + Globals::presetExtention), defaults); result.failed())
        {
            std::cerr << result.getErrorMessage() << "\n";
            return 1;
        }
    }

    VelaProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    if (argc == 3)
    {
        juce::MemoryBlock blob;

        if (! cwd.getChildFile (argv[2]).loadFileAsData (blob))
        {
            std::cerr << "cannot read " << argv[2] << "\n";
            return 1;
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (VelaEditor::baseWidth, VelaEditor::baseHeight);

    // Let the editor's timers and async updates settle as they would in a host.
    runMessagesFor (400);

    bool ok = true;

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        const auto file = folder.getChildFile (scale == 1.0f ? "editor.png" : "editor@2x.png");
        ok = writePng (image, file) && ok;
        std::cout << file.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    scratchFolder.deleteRecursively();
    return ok ? 0 : 1;
}
