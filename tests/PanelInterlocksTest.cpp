// The panel's interlock decisions as plain functions: no editor, no processor.
#include "engine/VelaEngine.h"
#include "gui/PanelInterlocks.h"

#include <gtest/gtest.h>

using namespace PanelInterlocks;

TEST (PanelInterlocks, EveryStepSelectsAFrequencyThatMapsBackToIt)
{
    const double hpf[] = { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
    const double lpf[] = { 250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000 };

    for (int step = 0; step <= 10; ++step)
    {
        ASSERT_EQ (hpfFrequencyOfStep (step), hpf[step]) << step;
        EXPECT_EQ (hpfStepFor ((float) hpf[step]), step);
    }

    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_EQ (lpfFrequencyOfStep (step, 22000.0), lpf[step - 1]) << step;

        // Step 1's 250 Hz is the first edge itself, which belongs to step 2 (lpfEdges[0]).
        if (step > 1)
        {
            EXPECT_EQ (lpfStepFor ((float) lpf[step - 1]), step);
        }
    }

    // Positions a stepped knob cannot take select nothing.
    for (int step : { -1, 11 })
        EXPECT_FALSE (hpfFrequencyOfStep (step).has_value()) << step;
    for (int step : { 0, 12 })
        EXPECT_FALSE (lpfFrequencyOfStep (step, 22000.0).has_value()) << step;

    // Stepped mode turns the LPF knob finer under its overlay; otherwise the knob's own feel.
    EXPECT_EQ (lpfDragSensitivity (true, 2.0f, 114), 1200);
    EXPECT_EQ (lpfDragSensitivity (false, 2.0f, 114), 228);
    EXPECT_EQ (lpfDragSensitivity (false, 2.0f, 0), 1);
}

TEST (PanelInterlocks, LpfLimitFollowsTheSampleRate)
{
    struct Case { int rate; double limit; double stored; bool clamp; std::optional<double> clampedTo; };
    const Case cases[] = {
        { 44100, 20000.0, 21000.0, true, 20000.0 },
        { 44100, 20000.0, 21000.0, false, std::nullopt },  // a rate the editor opens at touches no value
        { 44100, 20000.0, 20000.0, true, std::nullopt },   // at the limit: nothing to lower
        { 48000, 22000.0, 21000.0, true, std::nullopt },
        { 48000, 22000.0, 24000.0, true, 22000.0 },
        { 96000, 24000.0, 24000.0, true, std::nullopt },
        { 96000, 24000.0, 1000.0, true, std::nullopt },
    };

    for (const auto& c : cases)
    {
        // The knob's limit is the engine's own; a knob that went further would ask for a cut-off the filters never run.
        const double limit = VelaEngine::lpfMaximumFor (c.rate);
        ASSERT_EQ (limit, c.limit) << c.rate;

        const auto result = lpfLimitFor (c.stored, limit, c.clamp);
        EXPECT_EQ (result.range, (HzRange { 20.0, c.limit })) << c.rate;
        EXPECT_EQ (result.doubleClickValue, c.limit) << c.rate;
        EXPECT_EQ (result.clampStoredTo, c.clampedTo) << c.rate << " stored " << c.stored;

        // "OPEN", the top step, is the limit at every rate.
        EXPECT_EQ (lpfFrequencyOfStep (11, limit), c.limit);
        EXPECT_EQ (lpfStepFor ((float) limit), 11);
    }
}

TEST (PanelInterlocks, DecadeRangeCarriesTheFrequencyToTheSamePlace)
{
    EXPECT_EQ (decadeRange (true, 0), (HzRange { 20.0, 200.0 }));
    EXPECT_EQ (decadeRange (true, 1), (HzRange { 200.0, 2000.0 }));
    EXPECT_EQ (decadeRange (true, 2), (HzRange { 2000.0, 20000.0 }));

    // Off, the knob spans every decade whatever the switch shows.
    for (int position : { 0, 1, 2 })
        EXPECT_EQ (decadeRange (false, position), (HzRange { 20.0, 20000.0 })) << position;

    struct Case { float from; int position; double to; };
    const Case cases[] = {
        { 1500.0f, 0, 150.0 },    { 1500.0f, 1, 1500.0 },   { 1500.0f, 2, 15000.0 },
        { 150.0f, 0, 150.0 },     { 150.0f, 1, 1500.0 },    { 150.0f, 2, 15000.0 },
        { 15000.0f, 0, 150.0 },   { 15000.0f, 1, 1500.0 },  { 15000.0f, 2, 15000.0 },
        { 200.0f, 0, 20.0 },      { 2000.0f, 1, 200.0 },    { 19999.0f, 0, 199.99 },
        // Outside every decade: held at the edge of the new one.
        { 20000.0f, 0, 200.0 },   { 20000.0f, 1, 2000.0 },  { 10.0f, 1, 200.0 },   { 10.0f, 2, 2000.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (frequencyInDecade (c.from, c.position), c.to, 1e-3) << c.from << " Hz to position " << c.position;

    // Through every decade and back: the frequency comes home.
    double f = 1234.0;
    for (int position : { 0, 2, 1 })
        f = frequencyInDecade ((float) f, position);
    EXPECT_NEAR (f, 1234.0, 1e-3);
}

TEST (PanelInterlocks, AlternativeLpfHidesTheSlopeKnob)
{
    const auto alternative = lpfSlopeKnobFor (true);
    EXPECT_FALSE (alternative.enabled);
    EXPECT_EQ (alternative.alpha, 0.0f);

    const auto ordinary = lpfSlopeKnobFor (false);
    EXPECT_TRUE (ordinary.enabled);
    EXPECT_EQ (ordinary.alpha, 1.0f);
}

TEST (PanelInterlocks, PowerLightsOnlyTheSectionsThatAreOn)
{
    struct Case { bool powered; std::array<bool, 4> sections; std::array<bool, numRings> lit; int art; };
    const Case cases[] = {
        { true,  { true, true, true, true },     { true, true, true, true, true },      0 },
        { true,  { true, false, true, false },   { true, false, true, false, true },    0 },
        { true,  { false, false, false, false }, { false, false, false, false, true },  0 },
        { false, { true, true, true, true },     { false, false, false, false, false }, 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (litRings (c.powered, c.sections), c.lit) << "powered " << c.powered;
        EXPECT_EQ (disabledArtFor (c.powered), c.art);
    }
}
