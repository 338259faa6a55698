#pragma once

#include <juce_core/juce_core.h>

namespace vela
{
/** Environment variable that, when set, names the preset folder itself (tests point it at a temporary folder). */
inline constexpr const char* presetFolderVariable = "VELA_PRESET_DIR";

/** Environment variable that, when set, names the folder of the window-size file. */
inline constexpr const char* configFolderVariable = "VELA_CONFIG_DIR";

/** Environment variable that, when set, names the folder of the user-guide PDFs. */
inline constexpr const char* guideFolderVariable = "VELA_GUIDE_DIR";

/** The documents folder of the product, "Orvane Kinetic/Vela Strix", which holds the presets and the user guides.

    Linux maps JUCE's common documents folder to /opt, which a normal user cannot
    write, so there the user's own documents folder (XDG) is used; elsewhere the
    common documents folder.
*/
juce::File productDocumentsFolder();

/** "Presets" inside productDocumentsFolder(), or the folder named by VELA_PRESET_DIR. */
juce::File presetFolder();

/** "User Guides" inside productDocumentsFolder(), or the folder named by VELA_GUIDE_DIR. */
juce::File userGuideFolder();

/** The folder of the hidden window-size file: "Orvane Kinetic/VelaSystem" inside the
    user's application-data folder, or the folder named by VELA_CONFIG_DIR. */
juce::File systemConfigFolder();
} // namespace vela
