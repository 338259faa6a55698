/*
 * Tests the panel's interlocks, where one control changes another's range, value, visibility,
 * enablement or indicator. Each test builds an EditorRig and acts through clicks, userSets or
 * host-side setParameter calls. It pumps messages where an update is delivered asynchronously,
 * then reads both the widgets and the processor's parameters. PanelInterlocks' step tables and
 * VelaGUI's limiter opacity are called directly as static functions. The limiter test also runs
 * loud audio through processBlock and compares snapshots of the LED area.
 */
#include "EditorTestSupport.h"
#include "gui/PanelInterlocks.h"

#include <functional>

using namespace editortest;
using P = VelaProcessor;

namespace
{
    // Linear search of the label hotspots by accessible title; returns null when none matches, and
    // with duplicates the first wins.
    juce::TextButton* hotspotTitled (VelaGUI& panel, const juce::String& title)
    {
        for (auto* h : panel.labelHotspots)
            if (h->getTitle() == title)
                return h;

        return nullptr;
    }
} // namespace

TEST (EditorInterlocks, DecadeRangeMovesTheNotchKnobBetweenDecades)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& frequency = *panel.getKnob (P::paramNotchPeakOne);
    auto& range = *panel.getKnob (P::paramRangeOneState);

    rig.setParameter (P::paramNotchPeakOne, 1500.0f);
    // The range is set to decade 1 before the range switch is turned on, so enabling it holds 1500
    // Hz inside 200 to 2000 Hz.
    userSets (range, 1.0);
    click (panel.getButton (P::paramRangeOneOnOffButton));
    ASSERT_EQ (rig.parameter (P::paramRangeOneOnOffButton), 1.0f);

    struct Step { double range; double start, end, frequency; };
    // 1500 Hz in decade 1 -> decade 0: 150; then decade 2: 150 * 100.
    for (const auto& step : { Step { 1.0, 200.0, 2000.0, 1500.0 }, Step { 0.0, 20.0, 200.0, 150.0 }, Step { 2.0, 2000.0, 20000.0, 15000.0 } })
    {
        userSets (range, step.range);
        // The decades are 20–200, 200–2000 and 2000–20000 Hz for range values 0, 1 and 2.
        EXPECT_DOUBLE_EQ (frequency.getMinimum(), step.start) << step.range;
        EXPECT_DOUBLE_EQ (frequency.getMaximum(), step.end) << step.range;
        EXPECT_NEAR (frequency.getValue(), step.frequency, 0.01) << step.range;
        // The processor's own value follows at once, while the host-facing parameter is checked
        // only after messages are pumped.
        EXPECT_NEAR (rig.processor.getParameterValue (vela::ParamIndex::paramNotchPeakOne), step.frequency, 0.01);
    }

    pumpMessages (50);
    // The wider tolerance of 0.5 Hz allows for the normalised round trip at 15000 Hz.
    EXPECT_NEAR (rig.parameter (P::paramNotchPeakOne), 15000.0f, 0.5f);

    // Switching the range off restores the full range and keeps the frequency.
    click (panel.getButton (P::paramRangeOneOnOffButton));
    // With the range off the knob spans the full 20 to 20000 Hz, and the 15000 Hz reached through
    // the decades is kept.
    EXPECT_DOUBLE_EQ (frequency.getMinimum(), 20.0);
    EXPECT_DOUBLE_EQ (frequency.getMaximum(), 20000.0);
    EXPECT_NEAR (frequency.getValue(), 15000.0, 0.01);
}

TEST (EditorInterlocks, SteppedHpfMovesInElevenSteps)
{
    EditorRig rig;
    auto& panel = rig.panel();
    // Frequencies for the overlay's step values 0 to 10, one per index.
    const double steps[] = { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };

    click (&rig.editor->getSteppedToggle());
    ASSERT_TRUE (panel.hpfSteppedKnob->isVisible());
    // The overlay is shown but fully transparent, so it takes the mouse over the knob art without
    // hiding it.
    EXPECT_EQ (panel.hpfSteppedKnob->getAlpha(), 0.0f);

    // Stepping down from 10 to 0 leaves the parameter at a different frequency after every step.
    for (int i = 10; i >= 0; --i)
    {
        userSets (*panel.hpfSteppedKnob, i);
        EXPECT_NEAR (rig.parameter (P::pHpfSldr), steps[i], 0.01) << "step " << i;
    }

    // The overlay only takes whole steps.
    userSets (*panel.hpfSteppedKnob, 4.4);
    // A fractional request is snapped to the whole step below it, 4.4 to 4.
    EXPECT_DOUBLE_EQ (panel.hpfSteppedKnob->getValue(), 4.0);

    click (&rig.editor->getSteppedToggle());
    EXPECT_FALSE (panel.hpfSteppedKnob->isVisible());
    // Turning stepped mode off hides both the HPF and the LPF overlays.
    EXPECT_FALSE (panel.lpfSteppedKnob->isVisible());
}

TEST (EditorInterlocks, SteppedModeSnapsTheCurrentFrequencies)
{
    EditorRig rig;
    rig.setParameter (P::pHpfSldr, 180.0f);     // step 3: 150 Hz
    rig.setParameter (P::paramHighCutoff, 3200.0f); // step 5: 3000 Hz

    click (&rig.editor->getSteppedToggle());
    pumpMessages (50);

    // Turning stepped mode on moves each frequency to its step value and sets each overlay to that
    // step's index.
    EXPECT_NEAR (rig.parameter (P::pHpfSldr), 150.0f, 0.01f);
    EXPECT_NEAR (rig.parameter (P::paramHighCutoff), 3000.0f, 0.01f);
    EXPECT_DOUBLE_EQ (rig.panel().hpfSteppedKnob->getValue(), 3.0);
    EXPECT_DOUBLE_EQ (rig.panel().lpfSteppedKnob->getValue(), 5.0);
}

TEST (EditorInterlocks, StepTablesMatchTheirThresholds)
{
    struct Row { float f; int hpf; int lpf; };
    // A frequency exactly on a threshold takes the higher step: 44.9 Hz is HPF step 0 and 45 Hz is
    // step 1; 14999 Hz is LPF step 10 and 15000 Hz is step 11.
    for (const auto& r : { Row { 20.0f, 0, 1 }, Row { 44.9f, 0, 1 }, Row { 45.0f, 1, 1 }, Row { 249.9f, 4, 1 }, Row { 250.0f, 4, 2 },
                           Row { 1499.0f, 6, 3 }, Row { 6249.0f, 9, 8 }, Row { 6250.0f, 10, 8 }, Row { 8999.0f, 10, 9 },
                           Row { 14999.0f, 10, 10 }, Row { 15000.0f, 10, 11 } })
    {
        EXPECT_EQ (PanelInterlocks::hpfStepFor (r.f), r.hpf) << r.f;
        EXPECT_EQ (PanelInterlocks::lpfStepFor (r.f), r.lpf) << r.f;
    }
}

TEST (EditorInterlocks, LpfStepElevenIsTheSampleRatesUpperLimit)
{
    // The sample rate sets LPF step 11: 20000 Hz at 44.1 kHz and 24000 Hz at 96 kHz.
    for (const auto& [rate, limit] : { std::pair { 44100.0, 20000.0f }, { 96000.0, 24000.0f } })
    {
        EditorRig rig (rate);
        auto& stepped = *rig.panel().lpfSteppedKnob;

        click (&rig.editor->getSteppedToggle());
        userSets (stepped, 10.0);
        // Step 10 is 10000 Hz at both rates, so only the top step depends on the rate.
        EXPECT_NEAR (rig.parameter (P::paramHighCutoff), 10000.0f, 0.01f);

        userSets (stepped, 11.0);
        EXPECT_NEAR (rig.parameter (P::paramHighCutoff), limit, 0.01f) << rate;
        // The same limit is the LPF knob's maximum, the processor's range end and the double-click
        // return value.
        EXPECT_DOUBLE_EQ (rig.panel().lpfKnob->getMaximum(), limit);
        EXPECT_EQ (rig.processor.getLpfRangeEnd(), limit);
        EXPECT_DOUBLE_EQ (rig.panel().lpfKnob->getDoubleClickReturnValue(), limit);
    }
}

TEST (EditorInterlocks, AlternativeLpfHidesAndDisablesTheLpfSlope)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& slope = *panel.getKnob (P::paramHighcutFilterSlopeSlider);
    ASSERT_TRUE (slope.isEnabled());

    click (panel.getButton (P::pLpfTypeBtn));
    // Calling the timer directly applies the change at once instead of waiting for the editor's
    // next tick.
    rig.editor->timerCallback (0);   // the editor checks it every 100 ms
    EXPECT_FALSE (slope.isEnabled());
    // The slope knob is both disabled and made fully transparent, so it neither draws nor takes
    // clicks.
    EXPECT_EQ (slope.getAlpha(), 0.0f);

    click (panel.getButton (P::pLpfTypeBtn));
    rig.editor->timerCallback (0);
    EXPECT_TRUE (slope.isEnabled());
    EXPECT_EQ (slope.getAlpha(), 1.0f);
}

TEST (EditorInterlocks, InvisibleHotspotsOverPrintedLabelsSetTheirControls)
{
    EditorRig rig;
    // The hotspot checks run at 1200 by 805, a size between the fixed ones, so placement is
    // checked under non-integer scaling.
    rig.editor->setSize (1200, 805);
    auto& panel = rig.panel();
    ASSERT_EQ (panel.labelHotspots.size(), 36);

    auto* middleSlope = hotspotTitled (panel, "HPF SLOPE 24dB");
    ASSERT_NE (middleSlope, nullptr);
    EXPECT_EQ (middleSlope->getAlpha(), 0.0f);

    // The hotspot, not the switch beneath it, is what the mouse hits over the label.
    const auto labelCentre = expectedCentred (97.5f, 110.0f, 20.0f, 27.5f, 1200, 805).getCentre();
    EXPECT_EQ (panel.getComponentAt (labelCentre), middleSlope);

    click (middleSlope);
    // The middle slope legend sets the slope parameter to 1.
    EXPECT_EQ (rig.parameter (P::pHpfSlopeSldr), 1.0f);

    // Each case names a hotspot by title, the parameter it drives and the value a click must give
    // it.
    struct Case { const char* title; const juce::String* id; float value; };
    for (const auto& c : { Case { "N/P2 CRV Notch-1", &P::paramNotchPeakTwoState, 2.0f },
                           Case { "N/P1 CRV Peak-3", &P::paramNotchPeakOneState, 5.0f },
                           Case { "RNG2 x100", &P::paramRangeTwoState, 2.0f },
                           Case { "LPF SLOPE 18dB", &P::paramHighcutFilterSlopeSlider, 2.0f },
                           Case { "EF2 SPEED 2.0", &P::paramEnvSpeedTwo, 0.0013f },
                           Case { "DRV ROUTE PRE", &P::paramDrivePosSlider, 1.0f } })
    {
        auto* h = hotspotTitled (panel, c.title);
        ASSERT_NE (h, nullptr) << c.title;
        click (h);
        pumpMessages (20);   // speeds and drive route are set asynchronously
        // The tight tolerance is needed because a speed such as 0.0013 would pass a coarse one for
        // almost any value.
        EXPECT_NEAR (rig.parameter (*c.id), c.value, 1e-6f) << c.title;
    }

    // The EF legend clicks its switch.
    const float efBefore = rig.parameter (P::paramEnvOneOnOffButton);
    click (hotspotTitled (panel, "EF1 ACTV"));
    // The EF1 legend toggles its switch rather than setting a fixed value, so the check is only
    // that the state changed.
    EXPECT_NE (rig.parameter (P::paramEnvOneOnOffButton), efBefore);
}

TEST (EditorInterlocks, PowerSwitchDarkensIndicatorsAndRestoresTheActiveRings)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& power = *panel.getButton (P::paramOnOffToggle);
    auto& hpfLed = *panel.getButton (P::pHpfAvtBtn);
    ASSERT_TRUE (power.getToggleState());
    ASSERT_TRUE (hpfLed.getToggleState());

    // N/P1 on, N/P2 off: after power returns only the sections that are on light up.
    panel.getButton (P::paramRangeInOutOneSlider)->setToggleState (true, juce::sendNotificationSync);
    panel.getButton (P::paramRangeInOutTwoSlider)->setToggleState (false, juce::sendNotificationSync);

    click (&power);
    // With power off, all five rings are dark, whatever their sections' states.
    for (int ring = 0; ring < 5; ++ring)
        EXPECT_FALSE (panel.isRingActive (ring)) << ring;

    for (const auto& id : { P::pHpfAvtBtn, P::paramHighcutOnOffButton, P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider,
                            P::paramRangeOneOnOffButton, P::paramOverDriveButton, P::paramEnvOneOnOffButton })
        EXPECT_TRUE (panel.getButtonLook (*panel.getButton (id))->isImageDisabled()) << id;

    // The LED stays on the off frame although its parameter is on.
    EditorRig::paint (hpfLed);
    // Frame 0 is the off frame; the LED shows it although its parameter is still on.
    EXPECT_EQ (panel.getButtonLook (hpfLed)->getLastDrawnFrame(), 0);

    click (&power);
    // Power back on relights each ring from its section's own state, so N/P2 stays dark.
    EXPECT_TRUE (panel.isRingActive (0));   // HPF on
    EXPECT_TRUE (panel.isRingActive (1));   // LPF on
    EXPECT_TRUE (panel.isRingActive (2));   // N/P1 on
    EXPECT_FALSE (panel.isRingActive (3));  // N/P2 off
    EXPECT_TRUE (panel.isRingActive (4));   // drive
    EXPECT_FALSE (panel.getButtonLook (hpfLed)->isImageDisabled());
    EditorRig::paint (hpfLed);
    EXPECT_EQ (panel.getButtonLook (hpfLed)->getLastDrawnFrame(), 1);
}

TEST (EditorInterlocks, LimiterLedLightsWithGainReduction)
{
    // Gain reduction of zero or less gives no light, 2.5 gives half, and 5 or more gives full
    // opacity.
    EXPECT_FLOAT_EQ (VelaGUI::limiterLedOpacity (-3.0f), 0.0f);
    EXPECT_FLOAT_EQ (VelaGUI::limiterLedOpacity (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (VelaGUI::limiterLedOpacity (2.5f), 0.5f);
    EXPECT_FLOAT_EQ (VelaGUI::limiterLedOpacity (5.0f), 1.0f);
    EXPECT_FLOAT_EQ (VelaGUI::limiterLedOpacity (12.0f), 1.0f);

    EditorRig rig;
    auto& panel = rig.panel();
    auto redness = [&panel] {
        // The snapshot covers only the LED's bounds, and its summed red channel measures how lit
        // the LED is.
        const auto image = panel.createComponentSnapshot (panel.getLimiterLedBounds(), true, 1.0f);
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getFloatRed();
        return sum;
    };

    ASSERT_EQ (rig.processor.getTelemetry().getLimiterMeterValue(), 0.0f);
    const double dark = redness();

    // A loud block with the master output raised drives the output limiter into reduction.
    auto* masterOut = rig.processor.getValueTreeState().getParameter (VelaProcessor::paramMasterOutSlider);
    // Master output at its maximum normalised value pushes the loud signal into the limiter.
    masterOut->setValueNotifyingHost (1.0f);
    rig.processor.prepareToPlay (44100.0, 512);
    // Four channels of 512 samples each hold a square wave of ±0.9 that flips every 20 samples, a
    // period of 40 samples.
    juce::AudioBuffer<float> loud (4, 512);
    juce::MidiBuffer midi;

    // Twenty blocks give the limiter's meter time to settle into reduction.
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 512; ++i)
                loud.setSample (ch, i, (i / 20) % 2 == 0 ? 0.9f : -0.9f);

        rig.processor.processBlock (loud, midi);
    }

    EXPECT_GT (rig.processor.getTelemetry().getLimiterMeterValue(), 3.0f);
    const double lit = redness();
    // The lit LED must have at least 30% more red than the dark one.
    EXPECT_GT (lit, dark * 1.3);
}

// Stepped mode, as the user types into the frequency knobs' boxes in a window: a double-click on
// the readout opens it; a step's label selects that step and any other frequency the nearest one.
TEST (EditorInterlocks, TypedFrequencyInSteppedModeTakesTheNearestStep)
{
    EditorRig rig;
    auto& panel = rig.panel();
    // The pointer drives the editor's window like a real mouse, so double-click detection and
    // label editing work as they do for a user.
    PointerOnWindow pointer (*rig.editor);
    click (&rig.editor->getSteppedToggle());
    pumpMessages (20);

    auto typeInto = [&] (juce::Slider& knob, const juce::String& text) -> bool {
        // The readout's place: the knob's value label, drawn under the transparent overlay.
        auto* readout = panel.getKnobLook (knob)->getValueLabel();
        EditorRig::paint (*rig.editor);
        // A label inside the knob replaces the look's label, since that child is what is drawn
        // beneath the overlay.
        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                readout = label;
        const auto at = pointer.at (*readout, readout->getLocalBounds().getCentre().toFloat());

        // Advancing the pointer's clock by 1000 keeps this double-click apart from the previous
        // case's clicks.
        pointer.time += 1000;
        for (int i = 0; i < 2; ++i)
        {
            pointer.press (at);
            pointer.release (at);
        }

        juce::TextEditor* box = nullptr;
        // Searches the whole component tree for a label with an open editor; if more than one is
        // open, the last found wins.
        std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getCurrentTextEditor() != nullptr)
                    box = label->getCurrentTextEditor();
                find (*child);
            }
        };
        find (*rig.editor);

        // No open box means the double-click did not reach an editable label, which the caller
        // reports as a failed case.
        if (box == nullptr)
            return false;

        box->setText (text, true);
        // Return commits the text, and the pumped messages let the resulting parameter change
        // arrive.
        box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (30);
        return true;
    };

    // 450 Hz lies nearer the 500 Hz HPF step than the 250 Hz step, so it becomes 500. "OPEN" is
    // taken as the top LPF step, 20000 Hz at this rig's sample rate.
    const struct { juce::Slider* knob; const char* text; const juce::String* id; float frequency; } cases[] = {
        { panel.hpfKnob, "450", &P::pHpfSldr, 500.0f },
        { panel.lpfKnob, "2500", &P::paramHighCutoff, 3000.0f },
        { panel.hpfKnob, "2k", &P::pHpfSldr, 2000.0f },
        { panel.lpfKnob, "6800", &P::paramHighCutoff, 6000.0f },
        { panel.hpfKnob, "70", &P::pHpfSldr, 70.0f },     // a step's own label
        { panel.lpfKnob, "OPEN", &P::paramHighCutoff, 20000.0f },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (typeInto (*c.knob, c.text)) << "no box opened for " << c.text;
        EXPECT_NEAR (rig.parameter (*c.id), c.frequency, 0.01f) << "typed " << c.text;
    }
}
