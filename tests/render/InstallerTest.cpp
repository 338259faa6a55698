#include "TemporaryFolder.h"
#include "Installer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
struct Folders
{
    Folders()
    {
        source.createDirectory();
    }

    ~Folders() { root.deleteRecursively(); }

    juce::File root = vela::test::makeTemporaryFolder ("vela-install");
    juce::File source = root.getChildFile ("factory");
    juce::File target = root.getChildFile ("Presets");
};
} // namespace

// A user's preset stays, also when its name differs from a factory preset's only in letter case;
// the guides are replaced under the name they already have.
TEST (Installer, KeepsTheUsersPresetsWhateverTheirCase)
{
    Folders f;
    ASSERT_TRUE (f.source.getChildFile ("Default.VelaPreset").replaceWithText ("factory default"));
    ASSERT_TRUE (f.source.getChildFile ("Telephone.VelaPreset").replaceWithText ("factory telephone"));
    ASSERT_TRUE (f.target.createDirectory());
    ASSERT_TRUE (f.target.getChildFile ("default.VelaPreset").replaceWithText ("mine"));

    std::ostringstream out, err;
    ASSERT_EQ (velapresets::installFiles (f.source, "*.VelaPreset", f.target, false, out, err), 0) << err.str();

    EXPECT_FALSE (f.target.getChildFile ("Default.VelaPreset").exists());
    EXPECT_EQ (f.target.getChildFile ("default.VelaPreset").loadFileAsString(), "mine");
    EXPECT_EQ (f.target.getChildFile ("Telephone.VelaPreset").loadFileAsString(), "factory telephone");
    EXPECT_NE (out.str().find ("1 already there"), std::string::npos) << out.str();

    // Replacing keeps the existing spelling rather than adding a second file.
    ASSERT_EQ (velapresets::installFiles (f.source, "*.VelaPreset", f.target, true, out, err), 0) << err.str();
    EXPECT_EQ (f.target.getChildFile ("default.VelaPreset").loadFileAsString(), "factory default");
    EXPECT_EQ (f.target.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);

    // A target that cannot be made is an error, not a silent success.
    const auto blocked = f.root.getChildFile ("file");
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    EXPECT_EQ (velapresets::installFiles (f.source, "*.VelaPreset", blocked.getChildFile ("Presets"), false, out, err), 1);
}
