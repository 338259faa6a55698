#include "TestSupport.h"
#include "presets/FactoryFiles.h"
#include "presets/UserFolders.h"

#include <gtest/gtest.h>

// A system-wide install keeps the factory presets and guides in one folder; a user's first
// instance copies what the user's own folders lack, and never replaces anything there.

namespace
{
using vela::test::loadFile;

struct FactoryFiles : public ::testing::Test
{
    vela::test::TemporaryFolder temporary;
    juce::File factory = temporary.folder.getChildFile ("share");
    juce::File presets = temporary.folder.getChildFile ("Documents/Presets");
    juce::File guides = temporary.folder.getChildFile ("Documents/User Guides");

    void SetUp() override
    {
        for (const auto& folder : { factory.getChildFile ("presets"), factory.getChildFile ("guides"), presets, guides })
            ASSERT_TRUE (folder.createDirectory());

        for (const auto& file : juce::File (VELA_FACTORY_PRESET_DIR).findChildFiles (juce::File::findFiles, false, "*.VelaPreset"))
            ASSERT_TRUE (file.copyFileTo (factory.getChildFile ("presets").getChildFile (file.getFileName())));

        for (auto* language : { "EN", "DE", "ES" })
            ASSERT_TRUE (factory.getChildFile ("guides").getChildFile (juce::String ("Vela Strix User Guide-") + language + ".pdf")
                             .replaceWithText (juce::String ("%PDF guide ") + language));
    }

    int factoryPresetCount() const { return factory.getChildFile ("presets").getNumberOfChildFiles (juce::File::findFiles, "*.VelaPreset"); }
};
} // namespace

TEST_F (FactoryFiles, AnEmptyPresetFolderGetsEveryFactoryPresetAndEveryGuide)
{
    ASSERT_GE (factoryPresetCount(), 2);

    const auto copy = vela::copyFactoryFilesIfMissing (factory, presets, guides);

    EXPECT_TRUE (copy.errors.isEmpty()) << copy.errors.joinIntoString ("; ");
    EXPECT_EQ (copy.copied, factoryPresetCount() + 3);

    for (auto* kind : { "presets", "guides" })
        for (const auto& file : factory.getChildFile (kind).findChildFiles (juce::File::findFiles, false))
        {
            const auto copied = (juce::String (kind) == "presets" ? presets : guides).getChildFile (file.getFileName());
            EXPECT_EQ (loadFile (copied), loadFile (file)) << copied.getFullPathName();
        }

    // A second instance finds everything there and copies nothing.
    EXPECT_EQ (vela::copyFactoryFilesIfMissing (factory, presets, guides).copied, 0);
}

TEST_F (FactoryFiles, WhatTheUserHasIsKeptAndOnlyMissingGuidesAreAdded)
{
    // A preset of the user's under a factory name in another letter case, and one guide.
    const auto own = presets.getChildFile ("default.velapreset");
    const auto ownGuide = guides.getChildFile ("vela strix user guide-en.pdf");
    ASSERT_TRUE (own.replaceWithText ("mine"));
    ASSERT_TRUE (ownGuide.replaceWithText ("my notes"));

    const auto copy = vela::copyFactoryFilesIfMissing (factory, presets, guides);

    EXPECT_TRUE (copy.errors.isEmpty()) << copy.errors.joinIntoString ("; ");
    EXPECT_EQ (copy.copied, 2); // DE and ES; the presets the user deleted stay deleted
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (own.loadFileAsString(), "mine");
    EXPECT_EQ (ownGuide.loadFileAsString(), "my notes");
    EXPECT_FALSE (guides.getChildFile ("Vela Strix User Guide-EN.pdf").existsAsFile());
    EXPECT_TRUE (guides.getChildFile ("Vela Strix User Guide-DE.pdf").existsAsFile());
}

TEST_F (FactoryFiles, ANewProcessorFillsItsEmptyPresetFolderFromTheNamedFactoryFolder)
{
    const vela::test::ScopedPresetFolder sandbox (presets);

    // A sandboxed preset folder alone never reaches the machine's install.
    {
        const vela::test::ScopedEnvironment noFactory (vela::factoryFolderVariable, {});
        EXPECT_EQ (vela::factoryFolder(), juce::File());
    }

    const vela::test::ScopedEnvironment named (vela::factoryFolderVariable, factory.getFullPathName());
    EXPECT_EQ (vela::factoryFolder(), factory);

    VelaProcessor processor;

    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.VelaPreset"), factoryPresetCount());
    EXPECT_EQ (loadFile (presets.getChildFile ("Default.VelaPreset")), loadFile (factory.getChildFile ("presets/Default.VelaPreset")));
    // Into the folder the editor opens guides from.
    EXPECT_TRUE (vela::userGuideFolder().getChildFile ("Vela Strix User Guide-ES.pdf").existsAsFile());
}
