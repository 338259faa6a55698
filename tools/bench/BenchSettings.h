/*
 * Builds the benchmark settings once, on the first call, as named lists of parameter ID and plain
 * value. findBenchSetting looks one up by name in that list. The "all_on_2x" entry is written with
 * no values and gets them copied from "all_on" while the list is being built.
 */
#pragma once

// The plug-in settings every benchmark measures, by name, as host parameter IDs and
// plain values. One list serves the in-process benchmarks and the LV2 runs, so the
// two tables always measure the same settings.

#include <string>
#include <utility>
#include <vector>

namespace velabench
{
// An empty values list means the processor's defaults are left untouched, as in "defaults".
struct BenchSetting
{
    // The key findBenchSetting matches against, exactly and case-sensitively.
    const char* name;
    const char* description;
    std::vector<std::pair<std::string, float>> values;
};

inline const std::vector<BenchSetting>& benchSettings()
{
    // The static local is filled by the lambda on first use only, and the reference returned stays
    // valid for the rest of the program.
    static const std::vector<BenchSetting> list = []
    {
        std::vector<BenchSetting> settings = {
        { "defaults", "defaults", {} },
        { "all_off", "everything off (HPF, LPF, N/P, OD, OS, EF)", { { "ov_vela_lconoff", 0.0f }, { "ov_vela_hconoff", 0.0f } } },
        { "od", "OD on, drive 60 %", { { "ov_vela_overdrv", 1.0f }, { "ov_vela_drive", 0.6f } } },
        { "os_vint", "OS \"Vint.\"", { { "ov_vela_os", 1.0f }, { "ov_vela_ostype", 0.0f } } },
        { "os_intel", "OS \"Intel.\"", { { "ov_vela_os", 1.0f }, { "ov_vela_ostype", 1.0f } } },
        { "os_hd", "OS \"HD\"", { { "ov_vela_os", 1.0f }, { "ov_vela_ostype", 2.0f } } },
        { "analog_lpf", "analog LPF at 2 kHz", { { "ov_vela_lpfxbtn", 1.0f }, { "ov_vela_hcut", 2000.0f } } },
        { "followers_sc", "both envelope followers, sidechain",
          { { "ov_vela_env1onoff", 1.0f }, { "ov_vela_amount", 0.5f }, { "ov_vela_env2onoff", 1.0f },
            { "ov_vela_amount2", -0.5f }, { "ov_vela_sidechain", 1.0f } } },
        { "all_on", "everything on",
          { { "ov_vela_lcut", 80.0f }, { "ov_vela_lcslope", 2.0f }, { "ov_vela_lcutres", 3.0f },
            { "ov_vela_lpfxbtn", 1.0f }, { "ov_vela_hcut", 3000.0f }, { "ov_vela_hcutres", 5.0f },
            { "ov_vela_rio1", 1.0f }, { "ov_vela_np1", 700.0f }, { "ov_vela_rio2", 1.0f }, { "ov_vela_np2", 3000.0f },
            { "ov_vela_env1onoff", 1.0f }, { "ov_vela_amount", 0.5f }, { "ov_vela_env2onoff", 1.0f },
            { "ov_vela_amount2", -0.5f }, { "ov_vela_sidechain", 1.0f }, { "ov_vela_mu", 1.0f },
            { "ov_vela_overdrv", 1.0f }, { "ov_vela_drive", 0.6f }, { "ov_vela_os", 1.0f }, { "ov_vela_ostype", 2.0f },
            { "ov_vela_wetdly", 12.0f }, { "ov_vela_range2", 1.0f }, { "ov_vela_mix", 0.3f } } },
        { "all_on_2x", "everything on, OS \"Intel.\" (2x) instead of \"HD\"", {} },
        { "bypassed", "effect switched off", { { "ov_vela_onoff", 0.0f } } },
        };

        // Everything on, but with the 2x oversampling in place of the 8x.
        const BenchSetting* allOn = nullptr;

        // The vector is not resized between finding all_on and filling all_on_2x, so the pointer
        // into it stays valid while it is read.
        for (const auto& s : settings)
            if (std::string (s.name) == "all_on")
                allOn = &s;

        // Copies every pair of all_on and replaces only ov_vela_ostype with 1, the index os_intel
        // uses. For example, ostype 2.0 becomes 1.0, and the other 22 pairs pass unchanged.
        for (auto& s : settings)
            if (std::string (s.name) == "all_on_2x")
                for (const auto& v : allOn->values)
                    s.values.emplace_back (v.first, v.first == "ov_vela_ostype" ? 1.0f : v.second);

        return settings;
    }();
    return list;
}

// Linear scan that returns the first entry with that name, or nullptr for an unknown name, which
// callers must check.
inline const BenchSetting* findBenchSetting (const std::string& name)
{
    for (const auto& s : benchSettings())
        if (name == s.name)
            return &s;

    return nullptr;
}
} // namespace velabench
