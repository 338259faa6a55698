// Renders the editor to PNG files: one at the base size and one at twice that.
// Usage: vela_editor_snapshot <output folder> [state blob file]
// Needs an X display; on a headless machine run it under xvfb-run.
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

int main (int argc, char** argv)
{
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
