/*
 * Test support for the preset bar. `ScriptedBar` subclasses `PresetManagerGui` and replaces its
 * save dialog, alert and overwrite prompt with fields the test sets beforehand and reads
 * afterwards. `mixOf`, `setMix` and `PresetContent` read and write the mix knob and decode a
 * preset file by loading it into a fresh processor. The `PresetBar` fixture writes its presets
 * before it builds the processor. `openBar` must follow `SetUp`, and `TearDown` destroys the bar,
 * then the processor, then the folder.
 */
#pragma once

#include "EditorTestSupport.h"
#include "presets/PresetManager.h"
#include "gui/PresetManagerGui.h"
#include "presets/UserFolders.h"

namespace presetbartest
{
using editortest::pumpMessages;
using P = VelaProcessor;

/** A preset bar whose save dialog and alerts are played by the test. */
struct ScriptedBar : PresetManagerGui
{
    explicit ScriptedBar (VelaProcessor& p) : PresetManagerGui (p)
    {
        onPresetApplied = [this] { ++presetsApplied; };
    }

    // Calls `onClosed` at once with `answer`, so the whole save path runs inside the click; tests
    // set an empty `File` here to act as a cancelled dialog.
    void launchSaveDialog (juce::FileChooser&, int browserFlags, std::function<void (const juce::File&)> onClosed) override
    {
        dialogFlags = browserFlags;
        onClosed (answer);
    }

    void showAlert (const juce::String& title, const juce::String& message) override
    {
        alertTitle = title;
        alertMessage = message;
    }

    // Answers immediately with `replace`, which starts false, so an existing file is kept unless a
    // test opts in.
    void confirmOverwrite (const juce::File& existing, std::function<void (bool)> onAnswer) override
    {
        askedAbout = existing;
        onAnswer (replace);
    }

    juce::File answer, askedAbout;
    int presetsApplied = 0;
    bool replace = false;
    int dialogFlags = 0;
    juce::String alertTitle, alertMessage;
};

inline float mixOf (VelaProcessor& p)
{
    return p.getValueTreeState().getRawParameterValue (P::paramMixKnob)->load();
}

inline void setMix (VelaProcessor& p, float value)
{
    auto* param = p.getValueTreeState().getParameter (P::paramMixKnob);
    // `setValueNotifyingHost` expects a normalised 0..1 value, so the real mix value is mapped
    // through the parameter's range first, and listeners see the change.
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** What a preset file holds, read back through a processor. */
struct PresetContent
{
    explicit PresetContent (const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        // Restores the whole saved state into `reader`, so any parameter or extra entry can be
        // queried from the file.
        reader.setStateInformation (data.getData(), (int) data.getSize());
    }

    float mix() { return mixOf (reader); }
    juce::String entry (const juce::String& id, const juce::String& tree) { return reader.getEXTRAState (id, tree).toString(); }

    VelaProcessor reader;
};

/** A preset folder with Default, Bright, Dark and Warm (mix 0.1 .. 0.4), and a processor that
    was built on it (so it starts on Default). The folder is emptied again afterwards, as the
    other editor tests expect. */
class PresetBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = vela::presetFolder();
        folder.createDirectory();

        VelaProcessor maker;
        const std::pair<const char*, float> presets[] = { { "Warm", 0.4f }, { "Default", 0.1f }, { "Dark", 0.3f }, { "Bright", 0.2f } };

        for (auto [name, mix] : presets)
        {
            setMix (maker, mix);
            juce::MemoryBlock state;
            maker.getStateInformation (state);
            // A fatal failure here ends `SetUp`, and gtest then skips the test body.
            ASSERT_TRUE (folder.getChildFile (juce::String (name) + Globals::presetExtention).replaceWithData (state.getData(), state.getSize()));
        }

        processor = std::make_unique<VelaProcessor>();
        processor->setRateAndBufferSizeDetails (44100.0, 512);
    }

    void TearDown() override
    {
        // The bar holds a reference to the processor, so it must go first.
        bar.reset();
        processor.reset();
        folder.deleteRecursively();
    }

    ScriptedBar& openBar()
    {
        bar = std::make_unique<ScriptedBar> (*processor);
        // Lets messages posted while the bar was built run before the test inspects it.
        pumpMessages (30);
        return *bar;
    }

    juce::File preset (const juce::String& name) const { return folder.getChildFile (name + Globals::presetExtention); }
    // Zero-based, one below the combo ID: selecting ID 3 ("Dark") stores 2.
    int storedIndex() { return (int) processor->getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree); }
    juce::String redDot() { return processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(); }

    juce::File folder;
    std::unique_ptr<VelaProcessor> processor;
    std::unique_ptr<ScriptedBar> bar;
};
} // namespace presetbartest
