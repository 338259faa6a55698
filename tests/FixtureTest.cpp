/*
 * Loads saved project and preset fixtures into new processors and compares every parameter and
 * extra state entry with a text list kept beside each file, then saves and reloads to check the
 * round trip. readExpected parses a list, and expectState checks a processor against it. Two more
 * tests point a new instance at a temporary preset folder. They check whether it holds the default
 * preset in both A/B slots or falls back to plain parameter defaults.
 */
#include "TestSupport.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

#include <gtest/gtest.h>

#include <functional>

// Projects and presets saved by version 2.3.0, each beside a list of what it holds.
// A later version must load them to the same parameter values and extra entries.
namespace
{
const juce::File fixtures (VELA_FIXTURE_DIR);

struct Expected
{
    juce::StringPairArray parameters; // id -> value text
    juce::StringArray extras;         // "TYPE id value"
};

// A "PARAM id value" line maps id to everything after its first space, so values may contain
// spaces. Any other non-empty line is kept whole as an extra.
Expected readExpected (const juce::String& name)
{
    Expected expected;
    juce::StringArray lines;
    lines.addLines (fixtures.getChildFile ("expected").getChildFile (name + ".expected").loadFileAsString());

    for (const auto& line : lines)
    {
        if (line.startsWith ("PARAM "))
        {
            const auto rest = line.substring (6);
            expected.parameters.set (rest.upToFirstOccurrenceOf (" ", false, false), rest.fromFirstOccurrenceOf (" ", false, false));
        }
        else if (line.isNotEmpty())
        {
            expected.extras.add (line);
        }
    }

    return expected;
}

void expectState (VelaProcessor& processor, const Expected& expected)
{
    // Together with the per-id lookup below, this count requires the list and the processor to
    // hold the same set of parameter ids.
    ASSERT_EQ (expected.parameters.size(), vela::numParameters);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = static_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = ranged->getNormalisableRange();
        const auto text = expected.parameters[ranged->paramID];
        ASSERT_TRUE (text.isNotEmpty()) << ranged->paramID;

        // Float parameters hold about seven digits of the stored number.
        const double tolerance = 2.0e-6 * (range.end - range.start);
        // The normalised value is converted back to real units first, and the tolerance scales
        // with range width: a 0 to 100 range allows 2.0e-6 * 100 = 0.0002.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), text.getDoubleValue(), tolerance) << ranged->paramID;
    }

    for (const auto& line : expected.extras)
    {
        const auto type = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        const auto id = rest.upToFirstOccurrenceOf (" ", false, false);
        // An extra line splits at its first two spaces, so "TREE preset my tree" expects entry
        // preset of type TREE to print as "my tree".
        EXPECT_EQ (processor.getEXTRAState (id, type).toString(), rest.fromFirstOccurrenceOf (" ", false, false)) << line;
    }
}
} // namespace

TEST (Fixtures, SavedStatesAndPresetsLoadToTheirValues)
{
    const std::pair<const char*, const char*> rows[] = {
        { "project-2.3.0.vstate", "project-2.3.0" },
        { "presets/Default.VelaPreset", "Default" },
        { "presets/Warm Pad.VelaPreset", "Warm Pad" },
    };

    for (const auto& [file, expectedName] : rows)
    {
        SCOPED_TRACE (file);
        const auto blob = vela::test::loadFile (fixtures.getChildFile (file));
        // A fixture of 9 bytes or fewer stops this row before any processor reads it.
        ASSERT_GT (blob.getSize(), 9u);

        VelaProcessor processor;
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        expectState (processor, readExpected (expectedName));

        // Saving again gives the same parameter values back.
        juce::MemoryBlock saved;
        // The state written by the current build is loaded into a second instance, so saving and
        // loading are both covered.
        processor.getStateInformation (saved);
        VelaProcessor reloaded;
        reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
        expectState (reloaded, readExpected (expectedName));
    }
}

// A new instance comes up holding the default preset of the folder, both A/B slots filled with it.
TEST (Fixtures, FreshProcessorAppliesTheDefaultPreset)
{
    vela::test::TemporaryFolder temp;
    for (const auto& preset : fixtures.getChildFile ("presets").findChildFiles (juce::File::findFiles, false, "*.VelaPreset"))
        ASSERT_TRUE (preset.copyFileTo (temp.folder.getChildFile (preset.getFileName())));

    // The folder override stays in scope while the processor is built, because the checks right
    // after construction expect the default preset already applied.
    const vela::test::ScopedPresetFolder presets (temp.folder);
    VelaProcessor processor;

    ASSERT_EQ (processor.getPresetFiles().size(), 2);
    EXPECT_EQ (processor.getPresetFiles()[0].getFileName(), "Default.VelaPreset");
    EXPECT_EQ (processor.getPresetFiles()[1].getFileName(), "Warm Pad.VelaPreset");

    expectState (processor, readExpected ("Default"));

    juce::MemoryBlock current;
    processor.getStateInformation (current);
    // Slot 1 is active and both slots equal the current state, which shows the default preset was
    // stored in A and B.
    EXPECT_EQ (processor.activeStateSlot, 1);
    EXPECT_EQ (processor.stateSlotA, current);
    EXPECT_EQ (processor.stateSlotB, current);
}

TEST (Fixtures, FreshProcessorWithoutPresetsHasTheDefaults)
{
    struct Row
    {
        const char* name;
        std::function<void (const juce::File& folder)> fill;
        bool slotsFilled;
    };

    const Row rows[] = {
        { "missing folder", [] (const juce::File& folder) { folder.deleteRecursively(); }, false },
        { "empty folder", [] (const juce::File&) {}, false },
        { "only a hidden preset", [] (const juce::File& folder) {
              // A file whose name starts with "._" must not count as a preset, so this row ends
              // with defaults and empty slots.
              fixtures.getChildFile ("presets/Warm Pad.VelaPreset").copyFileTo (folder.getChildFile ("._Warm Pad.VelaPreset")); }, false },
        { "a default preset that is no blob", [] (const juce::File& folder) {
              // Unreadable preset contents still fill both slots and make slot 1 active, yet every
              // parameter keeps its default.
              folder.getChildFile ("Default.VelaPreset").replaceWithData ("not a preset", 12); }, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        vela::test::TemporaryFolder temp;
        row.fill (temp.folder);
        const vela::test::ScopedPresetFolder presets (temp.folder);
        VelaProcessor processor;

        for (auto* parameter : processor.getParameters())
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (100);

        EXPECT_EQ (processor.activeStateSlot, row.slotsFilled ? 1 : 0);
        EXPECT_EQ (processor.stateSlotA.isEmpty(), ! row.slotsFilled);
        EXPECT_EQ (processor.stateSlotB.isEmpty(), ! row.slotsFilled);
        EXPECT_EQ (processor.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    }
}
