#include "PresetBarSupport.h"
#include "ScratchTmpfs.h"
#include "TestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <map>
#include <string>

using editortest::click;
using editortest::pumpMessages;
using presetbartest::mixOf;
using presetbartest::PresetBar;
using presetbartest::PresetContent;
using presetbartest::ScriptedBar;
using presetbartest::setMix;

namespace
{
/** Every file of a folder, hidden ones included, with its size and a hash of its bytes. */
std::map<std::string, std::string> snapshotOf (const juce::File& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto bytes = vela::test::loadFile (file);
        files[file.getFileName().toStdString()] = juce::String ((juce::int64) bytes.getSize()).toStdString() + " bytes, "
                                                  + juce::SHA256 (bytes).toHexString().substring (0, 16).toStdString();
    }
    return files;
}
} // namespace

// The state names a preset the folder lacks (a project from another machine): Save has no file
// to write, so it says so and nothing looks saved.
TEST_F (PresetBar, SaveWithNothingSelectedSaysSoAndKeepsTheRedDot)
{
    processor->setEXTRAState (7, Globals::pPresetIndex, Globals::pEXTRATree);
    processor->setEXTRAState ("Elsewhere", Globals::pPresetName, Globals::pPresetNameTree);
    auto& b = openBar();
    ASSERT_EQ (b.getPresetCombo().getSelectedId(), 0);

    setMix (*processor, 0.66f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    const auto before = snapshotOf (folder);
    click (&b.getOverwriteButton());

    EXPECT_EQ (b.alertTitle, "Error whilst saving");
    EXPECT_EQ (b.alertMessage, PresetManagerGui::nothingSelectedMessage);
    EXPECT_EQ (redDot(), "1");
    EXPECT_TRUE (b.isRedDotLit());
    EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString(), "Elsewhere");
    EXPECT_EQ (snapshotOf (folder), before);
    EXPECT_EQ (b.presetsApplied, 0);
}

// A copy saved outside the folder, even under the name of one of its presets, is just a file:
// the list's selection, the settings and the unsaved marker stay as they were.
TEST_F (PresetBar, SaveAsOutsideTheFolderNeitherSelectsNorApplies)
{
    vela::test::TemporaryFolder desktop;
    auto& b = openBar();
    b.getPresetMenuLook().presetMenuUsed = 1;   // a later notification would load
    b.getPresetCombo().setSelectedId (2, juce::sendNotificationAsync);
    pumpMessages (30);

    setMix (*processor, 0.55f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    const auto before = snapshotOf (folder);

    b.answer = desktop.folder.getChildFile ("Dark.VelaPreset");
    click (&b.getSaveAsButton());
    pumpMessages (30);

    EXPECT_TRUE (b.alertTitle.isEmpty());
    EXPECT_NEAR (PresetContent (b.answer).mix(), 0.55f, 1e-4f);
    EXPECT_EQ (PresetContent (b.answer).entry (Globals::pPresetName, Globals::pPresetNameTree), "Dark");
    EXPECT_EQ (snapshotOf (folder), before);
    EXPECT_EQ (b.getPresetCombo().getSelectedId(), 2);
    EXPECT_EQ (storedIndex(), 1);
    EXPECT_NEAR (mixOf (*processor), 0.55f, 1e-4f);
    EXPECT_EQ (redDot(), "1");
    EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString(), "Bright");
}

// A damaged or oversized preset chosen from the list is reported; the settings, the index, the
// red dot and the selection stay with the preset in use, so a later Save goes there.
TEST_F (PresetBar, ChoosingABadPresetKeepsThePresetInUse)
{
    ASSERT_TRUE (preset ("Bright").replaceWithText ("not a preset"));
    juce::MemoryBlock huge;
    huge.setSize ((size_t) PresetManager::maxPresetFileBytes + 1, true);
    ASSERT_TRUE (preset ("Dark").replaceWithData (huge.getData(), huge.getSize()));

    auto& b = openBar();
    b.getPresetMenuLook().presetMenuUsed = 1;
    setMix (*processor, 0.77f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    const auto before = snapshotOf (folder);

    struct Row
    {
        const char* how;
        std::function<void()> choose;
        const char* problem;
    };

    const Row rows[] = {
        { "from the list", [&] { b.getPresetCombo().setSelectedId (2, juce::sendNotificationAsync); }, "\"Bright\" is damaged" },
        { "with the arrow", [&] { click (&b.getNextButton()); }, "\"Bright\" is damaged" },
        { "oversized", [&] { b.getPresetCombo().setSelectedId (3, juce::sendNotificationAsync); }, "\"Dark\" is too large" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.how);
        b.alertTitle = b.alertMessage = {};
        row.choose();
        pumpMessages (30);

        EXPECT_EQ (b.alertTitle, "Error whilst loading");
        EXPECT_TRUE (b.alertMessage.contains (row.problem)) << b.alertMessage;
        EXPECT_EQ (b.getPresetCombo().getSelectedId(), 1);
        EXPECT_EQ (storedIndex(), 0);
        EXPECT_NEAR (mixOf (*processor), 0.77f, 1e-4f);
        EXPECT_EQ (redDot(), "1");
        EXPECT_EQ (b.presetsApplied, 0);
    }

    click (&b.getOverwriteButton());
    EXPECT_NEAR (PresetContent (preset ("Default")).mix(), 0.77f, 1e-4f);
    const auto after = snapshotOf (folder);
    EXPECT_EQ (after.at ("Bright.VelaPreset"), before.at ("Bright.VelaPreset"));
    EXPECT_EQ (after.at ("Dark.VelaPreset"), before.at ("Dark.VelaPreset"));
}

// The factory presets on a small file system with no room left: scans, Save, Save As and
// "Set Default Size" all fail, every preset keeps every byte, and the bar says so. With room
// again, the next scan leaves every preset whole.
TEST (PresetFullDisk, NoPresetIsEverCut)
{
    vela::test::ScratchTmpfs disk (512 * 1024);
    if (! disk.ok())
        GTEST_SKIP() << disk.skipReason;

    // Copies under other names, so that every scan must rewrite their name entries.
    const auto factory = juce::File (VELA_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.VelaPreset");
    ASSERT_EQ (factory.size(), 16);
    for (const auto& file : factory)
    {
        const auto name = file.getFileNameWithoutExtension() == "Default" ? juce::String ("Default") : "My " + file.getFileNameWithoutExtension();
        ASSERT_TRUE (file.copyFileTo (disk.folder.getChildFile (name + Globals::presetExtention)));
    }

    disk.fill();
    const auto before = snapshotOf (disk.folder);
    const auto presetsUnchanged = [&] { EXPECT_EQ (snapshotOf (disk.folder), before); };

    vela::test::ScopedPresetFolder presets (disk.folder);
    vela::test::ScopedEnvironment config (vela::configFolderVariable, disk.folder.getChildFile ("VelaSystem").getFullPathName());
    auto processor = std::make_unique<VelaProcessor>();
    presetsUnchanged();
    EXPECT_EQ (processor->getPresetManager().getWriteFailures().size(), 15);
    EXPECT_TRUE (processor->getPresetManager().getWriteFailures()[0].contains ("No space left on device"));
    EXPECT_FALSE (disk.folder.getChildFile ("VelaSystem/.systemconfig").exists());

    {
        ScriptedBar bar (*processor);
        pumpMessages (30);
        presetsUnchanged();
        ASSERT_EQ (bar.getPresetCombo().getNumItems(), 16);
        EXPECT_EQ (bar.getPresetCombo().getSelectedId(), 1);

        setMix (*processor, 0.42f);
        processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
        click (&bar.getOverwriteButton());
        EXPECT_EQ (bar.alertTitle, "Error whilst saving");
        EXPECT_TRUE (bar.alertMessage.contains ("No space left on device")) << bar.alertMessage;
        EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "1");
        presetsUnchanged();

        bar.alertTitle = {};
        bar.answer = disk.folder.getChildFile ("Brand New");
        click (&bar.getSaveAsButton());
        EXPECT_EQ (bar.alertTitle, "Error whilst saving");
        EXPECT_EQ (bar.getPresetCombo().getNumItems(), 16);
        presetsUnchanged();

        EXPECT_TRUE (processor->getPresetManager().storeDefaultWindowSize (1000, 671).getErrorMessage().contains ("No space left on device"));
        presetsUnchanged();
    }

    // Room again: the next scan rewrites the copies, each into a whole preset of its own name.
    ASSERT_TRUE (disk.folder.getChildFile (".filler").deleteFile());
    const auto files = processor->getPresetManager().scan();
    EXPECT_TRUE (processor->getPresetManager().getWriteFailures().isEmpty());
    ASSERT_EQ (files.size(), 16);
    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (PresetManager::loadPresetFile (file, data).wasOk()) << file.getFileName();
        EXPECT_EQ (PresetContent (file).entry (Globals::pPresetName, Globals::pPresetNameTree), PresetManager::presetNameOf (file));
    }
    processor.reset();
}
