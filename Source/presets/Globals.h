#pragma once

#include <juce_core/juce_core.h>

/** Names shared by the state, the preset library and the editor. */
namespace Globals
{
inline const juce::String presetExtention { ".VelaPreset" };
inline const juce::String pluginNameInPresetFile { "Vela_Strix" };

inline const juce::String pEXTRATree { "EXTRA" };
inline const juce::String pEXTRATree2 { "EXTRA2" };
inline const juce::String pPresetNameTree { "PRESETNAME" };
inline const juce::String pVersionTree { "VERSION" };
inline const juce::String pWindowWTree { "WINDOWW" };
inline const juce::String pWindowHTree { "WINDOWH" };

inline const juce::String pPresetIndex { "ov_vela_presetindex" };
inline const juce::String pPresetName { "ov_vela_presetname" };
inline const juce::String pRedDotState { "ov_vela_reddotstate" };
inline const juce::String pVersion { "ov_vela_version" };
inline const juce::String pWindowWidth { "ov_vela_width" };
inline const juce::String pWindowHeight { "ov_vela_height" };

/** What getEXTRAState answers for an entry that does not exist. */
inline const juce::String invalidTree { "Invalid Tree!!" };
} // namespace Globals
