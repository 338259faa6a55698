#include "TestSupport.h"
#include "engine/EngineProbe.h"
#include "plugin/ProcessorPresetState.h"
#include "presets/Globals.h"
#include "presets/PresetSession.h"
#include "presets/StateBlob.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>

// The preset session with the processor behind it and no component: loading, the red dot,
// Save and Save As, and what each leaves in the markers and the folder.

using P = VelaProcessor;
using Outcome = PresetSession::LoadOutcome;

namespace
{
float mixOf (VelaProcessor& p)
{
    return p.getValueTreeState().getRawParameterValue (P::paramMixKnob)->load();
}

/** An entry of a preset file, read straight from its XML (no processor, no scan). */
juce::String entryIn (const juce::File& file, const juce::String& tree, const juce::String& id)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return {};

    if (const auto xml = vela::readStateXml (data.getData(), data.getSize()))
        for (auto* child : xml->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tree) && child->getStringAttribute ("id").equalsIgnoreCase (id))
                return child->getStringAttribute ("value");

    return {};
}

using Snapshot = std::map<std::string, juce::MemoryBlock>;

Snapshot snapshotOf (const juce::File& folder)
{
    Snapshot files;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        file.loadFileAsData (files[file.getFileName().toStdString()]);

    return files;
}

void restore (const juce::File& folder, const Snapshot& snapshot)
{
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        file.deleteFile();

    for (const auto& [name, bytes] : snapshot)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()));
}

/** The real system calls, except that no file is ever replaced: the disk refuses the rename. */
struct RefusingDisk : vela::FileWriteSystem
{
    int rename (const char*, const char*) override
    {
        errno = EROFS;
        return -1;
    }
};

/** A processor on the test's preset folder (so it starts on Default) and a session over it. */
struct Rig
{
    explicit Rig (vela::FileWriteSystem& files = vela::FileWriteSystem::standard())
        : session (access, processor.getPresetManager(), files)
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        session.scan();
    }

    /** As after editing: a new mix, the red dot lit. */
    void edit (float mix)
    {
        vela::test::setParameter (processor, P::paramMixKnob, mix);
        access.setMarker (1, Globals::pRedDotState, Globals::pEXTRATree);
    }

    VelaProcessor processor;
    ProcessorPresetState access { processor };
    PresetSession session;
};

/** A preset folder with Default, Bright, Dark and Warm (mix 0.1 .. 0.4), list order
    Default, Bright, Dark, Warm; Dark's file has the red dot lit. */
class PresetSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (presets.folder.isDirectory());
        VelaProcessor maker;
        const std::pair<const char*, float> mixes[] = { { "Warm", 0.4f }, { "Default", 0.1f }, { "Dark", 0.3f }, { "Bright", 0.2f } };

        for (auto [name, mix] : mixes)
        {
            vela::test::setParameter (maker, P::paramMixKnob, mix);
            // Dark was saved with its dot lit (as an older version could): loaded, it is out all the same.
            maker.setEXTRAState (juce::String (name) == "Dark" ? 1 : 0, Globals::pRedDotState, Globals::pEXTRATree);
            juce::MemoryBlock state;
            maker.getStateInformation (state);
            ASSERT_TRUE (preset (name).replaceWithData (state.getData(), state.getSize()));
        }

        scoped.emplace (presets.folder);
    }

    juce::File preset (const juce::String& name) const { return presets.folder.getChildFile (name + Globals::presetExtention); }

    vela::test::TemporaryFolder presets, elsewhere;
    std::optional<vela::test::ScopedPresetFolder> scoped;
};
} // namespace

// A load applies the preset, names it in the index and name markers and puts the dot out;
// selecting only records the index; a damaged preset or an index past the list changes nothing.
TEST_F (PresetSessionTest, LoadingMarksThePresetAndClearsTheDot)
{
    ASSERT_TRUE (preset ("Bright").replaceWithText ("not a preset"));

    const struct
    {
        const char* what;
        int index;
        bool apply;
        Outcome outcome;
        float mix;
        int storedIndex;
        const char* name;
        bool redDot;
    } rows[] = {
        { "applied", 2, true, Outcome::applied, 0.3f, 2, "Dark", false },
        { "only selected", 3, false, Outcome::selected, 0.77f, 3, "Default", true },
        { "damaged", 1, true, Outcome::unreadable, 0.77f, 0, "Default", true },
        { "past the list", 4, true, Outcome::noSuchPreset, 0.77f, 0, "Default", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        Rig rig;
        rig.edit (0.77f);

        const auto loaded = rig.session.load (row.index, row.apply);

        EXPECT_EQ (loaded.outcome, row.outcome);
        EXPECT_EQ (loaded.result.failed(), row.outcome == Outcome::unreadable);
        EXPECT_NEAR (mixOf (rig.processor), row.mix, 1e-4f);
        EXPECT_EQ (rig.session.presetIndex(), row.storedIndex);
        EXPECT_EQ (rig.session.presetName().value_or ("(none)"), row.name);
        EXPECT_EQ (rig.session.isRedDotLit(), row.redDot);
        EXPECT_EQ (EngineProbe (rig.processor.getEngine()).isDriveCompensationResetPending(), row.outcome == Outcome::applied);
    }
}

// Once edits are tracked a parameter change lights the dot; clearing it also forgets the
// change, and a load puts a lit dot out.
TEST_F (PresetSessionTest, AnEditLightsTheDot)
{
    Rig rig;
    rig.processor.startTrackingEdits();
    ASSERT_FALSE (rig.session.isRedDotLit());

    vela::test::setParameter (rig.processor, P::paramMixKnob, 0.5f);
    EXPECT_TRUE (rig.session.isRedDotLit());

    rig.session.clearRedDot();
    EXPECT_FALSE (rig.session.isRedDotLit());
    EXPECT_FALSE (rig.processor.getParametersTouched());

    vela::test::setParameter (rig.processor, P::paramMixKnob, 0.6f);
    EXPECT_TRUE (rig.session.isRedDotLit());
    EXPECT_EQ (rig.session.load (2, true).outcome, Outcome::applied);
    EXPECT_FALSE (rig.session.isRedDotLit());
}

// Save and Save As from "Dark", edited: what the target file holds and the markers after. A
// save that writes nothing leaves every file of the folder as it was and every marker too.
TEST_F (PresetSessionTest, SavingWritesTheFileAndTheMarkers)
{
    enum class Save
    {
        overwrite,
        saveAsInFolder,
        saveAsElsewhere
    };

    const struct
    {
        const char* what;
        Save how;
        const char* name;
        bool diskRefuses;
        const char* error;    // a part of the failure's words; null when it succeeds
        int selected;
        int storedIndex;
        const char* storedName;
        bool redDot;
    } rows[] = {
        { "overwrite", Save::overwrite, "Dark", false, nullptr, -1, 2, "Dark", false },
        { "overwrite a preset now gone", Save::overwrite, "Gone", false, "no longer in the preset folder", -1, 2, "Dark", true },
        { "overwrite, disk refuses", Save::overwrite, "Dark", true, "Dark.VelaPreset", -1, 2, "Dark", true },
        { "save as a new preset", Save::saveAsInFolder, "Glass", false, nullptr, 3, 3, "Glass", false },
        { "save as a copy elsewhere", Save::saveAsElsewhere, "Copy", false, nullptr, -1, 2, "Dark", true },
        { "save as, disk refuses", Save::saveAsInFolder, "Glass", true, "Glass.VelaPreset", -1, 2, "Dark", true },
    };

    const auto original = snapshotOf (presets.folder);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        restore (presets.folder, original);
        RefusingDisk refusing;
        Rig rig (row.diskRefuses ? static_cast<vela::FileWriteSystem&> (refusing) : vela::FileWriteSystem::standard());
        ASSERT_EQ (rig.session.load (2, true).outcome, Outcome::applied);
        rig.edit (0.66f);
        rig.processor.infoDumpToggleRequest = false;

        const auto target = (row.how == Save::saveAsElsewhere ? elsewhere.folder : presets.folder)
                                .getChildFile (row.name + Globals::presetExtention);
        const auto before = snapshotOf (presets.folder);
        juce::Result result = juce::Result::ok();
        int selected = -1;

        if (row.how == Save::overwrite)
            result = rig.session.overwrite (row.name);
        else
        {
            const auto saved = rig.session.saveAs (target);
            result = saved.result;
            selected = saved.selected;
            EXPECT_EQ (saved.rescanned, selected >= 0);
        }

        if (row.error != nullptr)
        {
            EXPECT_TRUE (result.getErrorMessage().contains (row.error)) << result.getErrorMessage();
            EXPECT_EQ (snapshotOf (presets.folder), before);
        }
        else
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_NEAR (entryIn (target, "PARAM", P::paramMixKnob).getFloatValue(), 0.66f, 1e-4f);
            EXPECT_EQ (entryIn (target, Globals::pPresetNameTree, Globals::pPresetName), row.name);
            EXPECT_EQ (entryIn (target, Globals::pEXTRATree, Globals::pRedDotState), "0");
        }

        EXPECT_EQ (selected, row.selected);
        EXPECT_EQ (rig.processor.infoDumpToggleRequest, row.selected >= 0);
        EXPECT_EQ (rig.session.presetIndex(), row.storedIndex);
        EXPECT_EQ (rig.session.presetName().value_or ("(none)"), row.storedName);
        EXPECT_EQ (rig.session.isRedDotLit(), row.redDot);
        EXPECT_NEAR (mixOf (rig.processor), 0.66f, 1e-4f);
    }
}

// Save As adds the extension to a typed name, and asks before replacing only when that names
// an existing preset the dialog did not warn about.
TEST_F (PresetSessionTest, SaveAsTargetAddsTheExtensionAndAsksWhenItNamesAPreset)
{
    const struct
    {
        const char* typed;
        const char* file;
        bool ask;
    } rows[] = {
        { "Pad", "Pad.VelaPreset", false },
        { "Pad.velapreset", "Pad.VelaPreset", false },
        { "My.Pad", "My.Pad.VelaPreset", false },
        { "Warm", "Warm.VelaPreset", true },
        { "Warm.VelaPreset", "Warm.VelaPreset", false },
    };

    Rig rig;

    for (const auto& row : rows)
    {
        const auto target = rig.session.saveAsTarget (presets.folder.getChildFile (row.typed));
        EXPECT_EQ (target.file, presets.folder.getChildFile (row.file)) << row.typed;
        EXPECT_EQ (target.askBeforeReplacing, row.ask) << row.typed;
    }
}
