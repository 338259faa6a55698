#pragma once

#include "MessagePump.h"
#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace hosttest
{
using vela::test::pumpMessages;

#ifdef VELA_VST3_BUNDLE
/** The plug-in just built, in one format, loaded through JUCE's hosting; null (with a test
    failure naming the reason) when it cannot be. */
inline std::unique_ptr<juce::AudioPluginInstance> loadBuilt (juce::AudioPluginFormatManager& formats, velahost::Format format,
                                                             double rate, int blockSize)
{
    const juce::File bundle (format == velahost::Format::vst3 ? VELA_VST3_BUNDLE : VELA_LV2_BUNDLE);
    juce::String error;
    auto plugin = velahost::loadPlugin (formats, format, bundle, VELA_LV2_URI, rate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
#endif

/** Sets an environment variable for one scope. */
struct ScopedVariable
{
    ScopedVariable (const char* n, const juce::String& value) : name (n), previous (getenv (n) != nullptr ? getenv (n) : "")
    {
        setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedVariable() { setenv (name, previous.c_str(), 1); }

    const char* name;
    std::string previous;
};

/** The plug-in's 56 parameter identifiers, as a host lists them. */
inline const char* const allIds[] = {
    "ov_vela_infodump", "ov_vela_lcut", "ov_vela_hcut", "ov_vela_lcutstpslr", "ov_vela_hcutstpslr", "ov_vela_np1",
    "ov_vela_np2", "ov_vela_onoff", "ov_vela_rio1", "ov_vela_rio2", "ov_vela_range1", "ov_vela_range2",
    "ov_vela_np1st", "ov_vela_np2st", "ov_vela_mix", "ov_vela_lcutres", "ov_vela_hcutres", "ov_vela_moutvol",
    "ov_vela_os", "ov_vela_drive", "ov_vela_attack", "ov_vela_release", "ov_vela_amount", "ov_vela_attack2",
    "ov_vela_release2", "ov_vela_amount2", "ov_vela_envsw", "ov_vela_envsw2", "ov_vela_lconoff", "ov_vela_hconoff",
    "ov_vela_envsp1", "ov_vela_envsp2", "ov_vela_ostype", "ov_vela_dphase", "ov_vela_wphase", "ov_vela_lcslope",
    "ov_vela_hcslope", "ov_vela_drvpos", "ov_vela_range1sw", "ov_vela_range2sw", "ov_vela_overdrv",
    "ov_vela_wetdly", "ov_vela_sidechain", "ov_vela_stepped", "ov_vela_env1onoff", "ov_vela_env2onoff",
    "ov_vela_peaktype1", "ov_vela_peaktype2", "ov_vela_envtunehpf", "ov_vela_envtunehighcut", "ov_vela_mu",
    "ov_vela_delaypos", "ov_vela_masterout", "ov_vela_lpfxbtn", "ov_vela_altdrivebtn", "ov_vela_bias_sldr",
};

/** Every parameter's value as the host sees it (normalised), by identifier. */
inline std::map<juce::String, float> hostValues (juce::AudioProcessor& plugin)
{
    std::map<juce::String, float> values;

    for (auto* id : allIds)
        if (auto* p = velahost::findParameter (plugin, id))
            values[id] = p->getValue();

    return values;
}
} // namespace hosttest
