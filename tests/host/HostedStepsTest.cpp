#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>

// What hosts are told about the steps of switches and selectors, read back through JUCE's
// hosting of the built VST3 and LV2: the VST3's step count, the LV2 bundle's enumeration,
// scale points and "toggled".

namespace
{
struct SteppedParameter
{
    const char* id;
    int steps;
    bool onOff; ///< an off/on switch (LV2 "toggled"); the others are selectors
};

// Every stepped parameter; the other 20 are continuous.
const SteppedParameter steppedParameters[] = {
    { "ov_vela_infodump", 2, true },    { "ov_vela_lcutstpslr", 11, false }, { "ov_vela_hcutstpslr", 11, false },
    { "ov_vela_onoff", 2, false },      { "ov_vela_rio1", 2, true },         { "ov_vela_rio2", 2, true },
    { "ov_vela_range1", 3, false },     { "ov_vela_range2", 3, false },      { "ov_vela_np1st", 6, false },
    { "ov_vela_np2st", 6, false },      { "ov_vela_os", 2, true },           { "ov_vela_envsw", 2, false },
    { "ov_vela_envsw2", 2, false },     { "ov_vela_lconoff", 2, true },      { "ov_vela_hconoff", 2, true },
    { "ov_vela_envsp1", 3, false },     { "ov_vela_envsp2", 3, false },      { "ov_vela_ostype", 3, false },
    { "ov_vela_dphase", 2, true },      { "ov_vela_wphase", 2, true },       { "ov_vela_lcslope", 3, false },
    { "ov_vela_hcslope", 3, false },    { "ov_vela_drvpos", 2, false },      { "ov_vela_range1sw", 2, true },
    { "ov_vela_range2sw", 2, true },    { "ov_vela_overdrv", 2, true },      { "ov_vela_sidechain", 2, true },
    { "ov_vela_stepped", 2, true },     { "ov_vela_env1onoff", 2, true },    { "ov_vela_env2onoff", 2, true },
    { "ov_vela_peaktype1", 2, false },  { "ov_vela_peaktype2", 2, false },   { "ov_vela_mu", 2, true },
    { "ov_vela_delaypos", 2, false },   { "ov_vela_lpfxbtn", 2, true },      { "ov_vela_altdrivebtn", 2, true },
};

const SteppedParameter* findStepped (const juce::String& id)
{
    for (const auto& p : steppedParameters)
        if (id == p.id)
            return &p;

    return nullptr;
}

struct BothFormats : public ::testing::Test
{
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> vst3, lv2;

    void SetUp() override
    {
        juce::String error;
        vst3 = velahost::loadPlugin (formats, velahost::Format::vst3, juce::File (VELA_VST3_BUNDLE), VELA_LV2_URI, 48000.0, 256, error);
        ASSERT_NE (vst3, nullptr) << error;
        lv2 = velahost::loadPlugin (formats, velahost::Format::lv2, juce::File (VELA_LV2_BUNDLE), VELA_LV2_URI, 48000.0, 256, error);
        ASSERT_NE (lv2, nullptr) << error;
    }

    static juce::String steps (const juce::AudioProcessorParameter& p)
    {
        return p.isDiscrete() ? juce::String (p.getNumSteps()) : juce::String ("continuous");
    }
};
} // namespace

TEST_F (BothFormats, ReportSwitchesAndSelectorsWithTheirSteps)
{
    std::cout << std::left << std::setw (24) << "parameter" << std::setw (8) << "steps" << std::setw (12) << "VST3"
              << "LV2" << std::endl;

    for (auto* id : hosttest::allIds)
    {
        auto* inVst3 = velahost::findParameter (*vst3, id);
        auto* inLv2 = velahost::findParameter (*lv2, id);
        ASSERT_NE (inVst3, nullptr) << id;
        ASSERT_NE (inLv2, nullptr) << id;

        const auto* expected = findStepped (id);

        if (expected != nullptr)
            std::cout << std::setw (24) << id << std::setw (8) << expected->steps << std::setw (12) << steps (*inVst3)
                      << steps (*inLv2) << (inLv2->isBoolean() ? " toggled" : "") << std::endl;

        if (expected == nullptr)
        {
            EXPECT_FALSE (inVst3->isDiscrete()) << id;
            EXPECT_FALSE (inLv2->isDiscrete()) << id;
            continue;
        }

        EXPECT_TRUE (inVst3->isDiscrete()) << id;
        EXPECT_EQ (inVst3->getNumSteps(), expected->steps) << id;
        EXPECT_TRUE (inLv2->isDiscrete()) << id;
        EXPECT_EQ (inLv2->getNumSteps(), expected->steps) << id;
        EXPECT_EQ (inLv2->isBoolean(), expected->onOff) << id;
    }
}

// The LV2 host shows and reads each step by its scale point: its label must be the plug-in's
// own text for that step, and at that step's value (the bundle gives them in real units).
TEST_F (BothFormats, ShowEachStepWithThePluginsOwnText)
{
    for (const auto& expected : steppedParameters)
    {
        auto* inVst3 = velahost::findParameter (*vst3, expected.id);
        auto* inLv2 = velahost::findParameter (*lv2, expected.id);
        ASSERT_NE (inVst3, nullptr) << expected.id;
        ASSERT_NE (inLv2, nullptr) << expected.id;

        for (int step = 0; step < expected.steps; ++step)
        {
            const float normalised = (float) step / (float) (expected.steps - 1);
            const auto text = inVst3->getText (normalised, 100);

            EXPECT_EQ (inLv2->getText (normalised, 100), text) << expected.id << " step " << step;

            if (text.isEmpty()) // "Dump Info" shows no text at either step
                continue;

            EXPECT_NEAR (inLv2->getValueForText (text), normalised, 1.0e-6f) << expected.id << " step " << step;
            EXPECT_NEAR (inVst3->getValueForText (text), normalised, 1.0e-6f) << expected.id << " step " << step;
        }
    }
}
