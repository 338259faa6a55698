/*
 * Resolves the product's folders for presets, user guides and the window-size file. Each resolver
 * first asks folderFromEnvironment for an override and otherwise falls back to a fixed path under
 * a platform folder. An empty juce::File stands for "no override", so only an absolute path in the
 * variable takes effect.
 */
#include "UserFolders.h"

namespace vela
{
namespace
{
juce::File folderFromEnvironment (const char* variable)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});

    // A relative or unset value yields juce::File(), the empty file that every caller treats as no
    // override.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

juce::File productDocumentsFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #else
    const auto documents = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
   #endif

    return documents.getChildFile ("Orvane Kinetic").getChildFile ("Vela Strix");
}

juce::File presetFolder()
{
    const auto overridden = folderFromEnvironment (presetFolderVariable);

    return overridden != juce::File() ? overridden : productDocumentsFolder().getChildFile ("Presets");
}

juce::File userGuideFolder()
{
    const auto overridden = folderFromEnvironment (guideFolderVariable);

    return overridden != juce::File() ? overridden : productDocumentsFolder().getChildFile ("User Guides");
}

juce::File systemConfigFolder()
{
    const auto overridden = folderFromEnvironment (configFolderVariable);

    if (overridden != juce::File())
        return overridden;

   #if JUCE_MAC
    // On macOS this special location is ~/Library, so the Application Support folder is added
    // below it.
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Application Support");
   #else
    // ~/.config on Linux (XDG), the roaming AppData folder on Windows.
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif

    return base.getChildFile ("Orvane Kinetic").getChildFile ("VelaSystem");
}
} // namespace vela
