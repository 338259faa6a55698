/*
 * Checks the factory presets two ways. First, every checked-in preset file must be byte-identical
 * to what the generator produces now, and the folder must hold exactly as many .VelaPreset files
 * as the generator lists. Second, a copy of the folder is run through the preset library's scan
 * steps. Each resulting file is then rendered over a demo loop, and the test checks that every
 * stored parameter value reaches the processor and survives a save and reload. The output must be
 * finite, above -40 dB RMS and no louder than full scale.
 */
#include "DemoLoop.h"
#include "FactoryPresets.h"
#include "Renderer.h"
#include "presets/StateBlob.h"
#include "plugin/VelaProcessor.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

namespace
{
const juce::File presetFolder{VELA_FACTORY_PRESET_DIR};

// Maps each PARAM child's id to its value. An unreadable blob gives an empty map, which fails the
// size check against numParameters.
std::map<juce::String, float> parameterValues (const juce::MemoryBlock& blob)
{
    std::map<juce::String, float> values;

    if (auto xml = vela::readStateXml (blob.getData(), blob.getSize()))
        for (auto* e : xml->getChildWithTagNameIterator ("PARAM"))
            values[e->getStringAttribute ("id")] = (float) e->getDoubleAttribute ("value");

    return values;
}
} // namespace

TEST (FactoryPresets, CheckedInFilesAreWhatTheGeneratorMakes)
{
    const auto& presets = velapresets::factoryPresets();
    EXPECT_GE (presets.size(), 14u);
    EXPECT_STREQ (presets.front().name, "Default");
    // A stray extra .VelaPreset file in the folder makes the counts differ.
    EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFiles, "*.VelaPreset"), (int) presets.size());

    for (const auto& preset : presets)
    {
        juce::String error;
        const auto blob = velapresets::makePresetBlob (preset, error);
        ASSERT_FALSE (blob.isEmpty()) << error;

        juce::MemoryBlock stored;
        ASSERT_TRUE (presetFolder.getChildFile (velapresets::presetFileName (preset)).loadFileAsData (stored)) << preset.name;
        // The failure message names the command that rewrites the checked-in files.
        EXPECT_TRUE (stored == blob) << preset.name << ": run `build/tools/presetgen/vela_presetgen write presets`";
    }
}

TEST (FactoryPresets, EachLoadsRendersCleanlyAndSurvivesSaveAndLoad)
{
    constexpr double rate = 48000.0;
    // inputPeak appears only in the failure message of the peak check.
    const auto loop = velarender::makeDemoLoop (rate, 4.0);
    const float inputPeak = loop.getMagnitude (0, loop.getNumSamples());

    // The preset library rewrites files when it scans them; the presets must come through that too.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    presetFolder.copyDirectoryTo (folder);
    PresetManager library (folder);
    // The steps run in the same order as a library scan. The final list must still hold every
    // preset, with Default first.
    auto files = library.fillTheFileArray ({});
    files = library.pushTheDefaultToTop (files);
    files = library.sortThePresetsAlphabetically (files);
    files = library.parseAndChangeTheIndexNumOFPresets (files);
    files = library.setPresetNames (files);
    ASSERT_EQ (files.size(), (int) velapresets::factoryPresets().size());
    EXPECT_EQ (files[0].getFileName(), "Default.VelaPreset");

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock original;
        // The stored values come from the checked-in file, while the rendered state comes from the
        // rewritten copy, so a rewrite that changes a value is caught.
        ASSERT_TRUE (presetFolder.getChildFile (file.getFileName()).loadFileAsData (original));

        // Loads: every stored parameter value arrives in the processor.
        velarender::RenderRequest request;
        ASSERT_TRUE (file.loadFileAsData (request.state));
        ASSERT_TRUE (velarender::isPluginState (request.state));
        request.input = loop;
        request.sampleRate = rate;
        request.seed = 11;
        const auto result = velarender::render (request);

        const auto stored = parameterValues (original);
        const auto loaded = parameterValues (result.finalState);
        // The stored file must hold every parameter, so the loop below covers them all.
        ASSERT_EQ (stored.size(), (size_t) vela::numParameters);

        for (const auto& [id, value] : stored)
            EXPECT_NEAR (loaded.at (id), value, 1.0e-4f * (1.0f + std::abs (value))) << id;

        // Saved again and loaded into a fresh processor, the state is unchanged.
        VelaProcessor again;
        again.setStateInformation (result.finalState.getData(), (int) result.finalState.getSize());
        juce::MemoryBlock resaved;
        again.getStateInformation (resaved);
        EXPECT_EQ (parameterValues (resaved), loaded);

        // Renders finite, audible output that stays within full scale at the demo's level.
        const auto& out = result.output;
        double sum = 0.0;
        float peak = 0.0f;

        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const float x = out.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (x)) << "ch " << ch << " i " << i;
                sum += (double) x * x;
                peak = std::max (peak, std::abs (x));
            }

        // The mean square covers all channels and samples together, and 1e-30 keeps the log finite
        // when the output is silent.
        const double rmsDb = 10.0 * std::log10 (sum / (out.getNumChannels() * out.getNumSamples()) + 1.0e-30);
        EXPECT_GT (rmsDb, -40.0);
        EXPECT_LE (peak, 1.0f) << "input peak " << inputPeak;
    }

    // Removes the scratch copy of the preset folder.
    folder.deleteRecursively();
}
