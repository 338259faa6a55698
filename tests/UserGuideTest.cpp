#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The user guides (docs/user-guide-*.md, the PDFs the editor's menu opens) speak the panel's
// language: each control is named as the panel prints it, on the same line as the name the host
// and the renderer list it under when that differs, and the readouts are described as they show.

namespace
{
juce::StringArray guideLines (const char* language)
{
    const auto docs = juce::File (VELA_FIXTURE_DIR).getParentDirectory().getParentDirectory().getChildFile ("docs");
    juce::StringArray lines;
    lines.addLines (docs.getChildFile (juce::String ("user-guide-") + language + ".md").loadFileAsString());
    return lines;
}

bool someLineHas (const juce::StringArray& lines, const juce::StringArray& words)
{
    for (const auto& line : lines)
    {
        bool all = true;
        for (const auto& word : words)
            all = all && line.contains (word);
        if (all)
            return true;
    }

    return false;
}
} // namespace

TEST (UserGuide, NamesEveryControlAsThePanelPrintsItWithTheParameterName)
{
    // Panel name (empty for an icon), parameter name (empty when the same).
    const std::pair<const char*, const char*> controls[] = {
        { "HIGH PASS", "HPF" }, { "ON", "HPF ACTV" }, { "SLOPE dB/OCT", "HPF SLOPE" }, { "RES", "HPF RES" },
        { "LOW PASS", "LPF" }, { "ON", "LPF ACTV" }, { "SLOPE dB/OCT", "LPF SLOPE" }, { "RES", "LPF RES" },
        { "ALT LPF", "LPF SW." }, { "NOTCH/PEAK 1", "N/P1" }, { "NOTCH/PEAK 2", "N/P2" }, { "IN", "N/P1 ACTV" },
        { "IN", "N/P2 ACTV" }, { "", "N/P1 CRV" }, { "", "N/P2 CRV" }, { "BPF", "PEAK1" }, { "BELL", "PEAK2" },
        { "RANGE", "RNG1" }, { "RANGE", "RNG2 ACTV" }, { "EF1", "EF1 ACTV" }, { "EF2", "EF2 ACTV" },
        { "EF1 ROUTE", "" }, { "EF2 ROUTE", "" }, { "AMOUNT", "EF1 AMT" }, { "ATTACK", "EF2 ATK" },
        { "RELEASE", "EF1 REL" }, { "SPEED", "EF2 SPEED" }, { "LEVEL", "EF1 LEVEL" }, { "MU", "Mu" },
        { "DRIVE", "DRV" }, { "DRIVE", "OD ACTV" }, { "HYPER DRIVE", "OD Type" }, { "ROUTE", "DRV ROUTE" },
        { "LIMIT", "" }, { "BIAS", "Bias" }, { "DELAY", "" }, { "W", "Delay @" }, { "WET OUT", "OUTPUT W" },
        { "MIX", "Mix" }, { "M.OUT", "M. Out" }, { "POWER", "Bypass" }, { "\xc3\x98" "D", "PHASE D" },
        { "\xc3\x98" "W", "PHASE W" }, { "SC", "SC ACTV" }, { "OS", "OS ACTV" }, { "", "OS TYPE" }, { "", "STEP ACTV" },
    };

    // The readouts' scales as the panel shows them, on the control's line.
    const std::pair<const char*, const char*> readouts[] = {
        { "**ATTACK**", "0.00 … 10.00" }, { "**RELEASE**", "0.00 … 10.00" }, { "**AMOUNT**", "-10.00 … 10.00" },
        { "**MIX**", "0 % Dry … 100 % Dry" }, { "**BIAS**", "-36 dB … 9 dB" }, { "**DELAY**", "0.0 ms … 99.0 ms" },
        { "(**DRV**)", "0 % … 100 %" }, { "**M.OUT**", "-12.0dB … 12.0dB" }, { "**WET OUT**", "-24.0 dB … 24.0 dB" },
        { "**SPEED**", "1.0, 2.0, 3.0" }, { "**LEVEL**", "-12.0 … 24.0" }, { "**RES**", "0.30 … 10.00" },
    };

    for (const auto* language : { "EN", "DE", "ES" })
    {
        const auto lines = guideLines (language);
        ASSERT_GT (lines.size(), 100) << language;

        for (const auto& [panel, parameter] : controls)
        {
            juce::StringArray words;
            if (*panel != 0)
                words.add ("**" + juce::String::fromUTF8 (panel) + "**");
            if (*parameter != 0)
                words.add ("**" + juce::String (parameter) + "**");
            EXPECT_TRUE (someLineHas (lines, words)) << language << ": no line names " << words.joinIntoString (" with ");
        }

        for (const auto& [control, scale] : readouts)
            EXPECT_TRUE (someLineHas (lines, { juce::String::fromUTF8 (control), juce::String::fromUTF8 (scale) }))
                << language << ": " << control << " without its readout " << scale;
    }
}
