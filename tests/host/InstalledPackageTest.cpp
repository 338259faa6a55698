#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The installed Debian package as a host finds it: JUCE's hosting searching its default
// folders finds both formats, and a user's first instance fills the user's empty preset and
// guide folders from the package's factory files. scripts/package-check.sh runs these with
// VELA_EXPECT_INSTALLED=1 while the package is installed; elsewhere they skip.

namespace
{
const juce::File installedVst3 ("/usr/lib/vst3/Vela Strix.vst3");

struct InstalledPackage : public ::testing::Test
{
    juce::AudioPluginFormatManager formats;

    void SetUp() override
    {
        if (std::getenv ("VELA_EXPECT_INSTALLED") == nullptr)
            GTEST_SKIP() << "only with the package installed (scripts/package-check.sh sets VELA_EXPECT_INSTALLED)";

        formats.addDefaultFormats();

        // The user's own folders, as a first start finds them: nothing redirected, nothing there.
        ::unsetenv ("VELA_PRESET_DIR");
        ::unsetenv ("VELA_CONFIG_DIR");
        ::unsetenv ("VELA_FACTORY_DIR");
        ::unsetenv ("LV2_PATH");
        ::unsetenv ("VST3_PATH");
        documents().deleteRecursively();
    }

    static juce::File documents()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Orvane Kinetic/Vela Strix");
    }

    juce::AudioPluginFormat& format (const juce::String& name)
    {
        for (auto* f : formats.getFormats())
            if (f->getName() == name)
                return *f;

        throw std::runtime_error ("no " + name.toStdString() + " hosting");
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description)
    {
        juce::String error;
        auto plugin = formats.createPluginInstance (description, 48000.0, 256, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }
};
} // namespace

TEST_F (InstalledPackage, JuceHostingFindsBothFormatsInTheSystemFolders)
{
    auto& vst3 = format ("VST3");
    const auto found = vst3.searchPathsForPlugins (vst3.getDefaultLocationsToSearch(), true, false);
    ASSERT_TRUE (found.contains (installedVst3.getFullPathName())) << found.joinIntoString (", ");

    juce::OwnedArray<juce::PluginDescription> vst3Types;
    vst3.findAllTypesForFile (vst3Types, installedVst3.getFullPathName());
    ASSERT_EQ (vst3Types.size(), 1);
    EXPECT_EQ (vst3Types[0]->name, "Vela Strix");

    // The LV2 host loads its default folders (~/.lv2, /usr/lib/lv2, /usr/local/lib/lv2) by itself.
    juce::OwnedArray<juce::PluginDescription> lv2Types;
    format ("LV2").findAllTypesForFile (lv2Types, VELA_LV2_URI);
    ASSERT_EQ (lv2Types.size(), 1);

    for (auto* description : { vst3Types[0], lv2Types[0] })
    {
        auto plugin = instantiate (*description);
        ASSERT_NE (plugin, nullptr);
        EXPECT_NE (velahost::findParameter (*plugin, "ov_vela_hcut"), nullptr);
    }
}

TEST_F (InstalledPackage, AFirstInstanceCopiesTheFactoryFilesIntoTheUsersFolders)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format ("VST3").findAllTypesForFile (types, installedVst3.getFullPathName());
    ASSERT_EQ (types.size(), 1);

    const juce::File factory ("/usr/share/vela-strix");
    const auto presets = documents().getChildFile ("Presets");
    const auto guides = documents().getChildFile ("User Guides");

    {
        auto plugin = instantiate (*types[0]);
        ASSERT_NE (plugin, nullptr);
    }

    const int factoryPresets = factory.getChildFile ("presets").getNumberOfChildFiles (juce::File::findFiles, "*.VelaPreset");
    EXPECT_GT (factoryPresets, 0);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.VelaPreset"), factoryPresets);
    EXPECT_EQ (guides.getNumberOfChildFiles (juce::File::findFiles, "*.pdf"), 3);

    // The user's folder is the user's: a preset deleted there stays deleted.
    ASSERT_TRUE (presets.getChildFile ("Telephone.VelaPreset").deleteFile());

    {
        auto plugin = instantiate (*types[0]);
        ASSERT_NE (plugin, nullptr);
    }

    EXPECT_FALSE (presets.getChildFile ("Telephone.VelaPreset").exists());
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*.VelaPreset"), factoryPresets - 1);
}
