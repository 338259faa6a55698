#include "EditorTestSupport.h"

#include "gui/ArtLibrary.h"

using namespace editortest;
using P = VelaProcessor;

TEST (EditorArt, EveryImageHasItsStripGeometry)
{
    struct Art { const char* file; int width, height, frames; };
    const Art table[] = {
        { "background.png", 1678, 1126, 1 },
        { "knob_filter_hpf.png", 228, 41040, 180 }, { "knob_filter_np1.png", 228, 41040, 180 },
        { "knob_filter_np2.png", 228, 41040, 180 }, { "knob_filter_lpf.png", 228, 41040, 180 },
        { "knob_drive.png", 130, 23220, 180 },
        { "knob_env_1.png", 85, 13440, 160 }, { "knob_env_2.png", 84, 13440, 160 },
        { "knob_res_hpf.png", 102, 14280, 140 }, { "knob_res_lpf.png", 102, 14280, 140 },
        { "knob_mix.png", 116, 20880, 180 }, { "knob_output.png", 116, 20880, 180 },
        { "knob_small.png", 29, 3920, 140 },
        { "knob_route_1.png", 122, 246, 2 }, { "knob_route_2.png", 123, 246, 2 },
        { "knob_curve_1.png", 92, 552, 6 }, { "knob_curve_2.png", 92, 552, 6 },
        { "switch_three.png", 173, 276, 3 },
        { "button_panel_power.png", 120, 152, 2 }, { "button_top_power.png", 60, 76, 2 },
        { "button_overdrive.png", 120, 152, 2 },
        { "led_blue.png", 46, 92, 2 }, { "led_green.png", 46, 92, 2 }, { "led_purple.png", 46, 92, 2 }, { "led_red.png", 46, 92, 2 },
        { "button_phase_wet.png", 58, 76, 2 }, { "button_phase_dry.png", 58, 76, 2 }, { "button_sidechain.png", 58, 76, 2 },
        { "button_stepped.png", 60, 76, 2 }, { "button_menu.png", 62, 76, 2 }, { "button_test.png", 58, 76, 2 },
        { "label_notch_bpf.png", 178, 100, 2 }, { "label_notch_bpf_wide.png", 187, 98, 2 },
        { "label_alt_lpf.png", 121, 106, 2 }, { "label_hyperdrive.png", 167, 108, 2 },
        { "button_mu.png", 34, 68, 2 }, { "button_oversampling.png", 60, 76, 2 },
        { "button_delay_position.png", 34, 68, 2 }, { "tab_size.png", 50, 48, 2 },
        { "ab_select_a.png", 96, 38, 1 }, { "ab_select_b.png", 96, 38, 1 },
        { "ab_copy_a_grey.png", 64, 38, 1 }, { "ab_copy_a_gold.png", 64, 38, 1 },
        { "ab_copy_b_grey.png", 64, 38, 1 }, { "ab_copy_b_gold.png", 64, 38, 1 },
        { "os_type_vintage.png", 110, 38, 1 }, { "os_type_intel.png", 110, 38, 1 }, { "os_type_hd.png", 110, 38, 1 },
        { "ring_hpf.png", 280, 20880, 80 }, { "ring_lpf.png", 280, 20880, 80 }, { "ring_notch.png", 280, 20880, 80 },
        { "ring_drive.png", 194, 14000, 80 },
        { "preset_save.png", 70, 38, 1 }, { "preset_save_down.png", 70, 38, 1 },
        { "preset_save_as.png", 70, 38, 1 }, { "preset_save_as_down.png", 70, 38, 1 },
        { "preset_previous.png", 22, 38, 1 }, { "preset_previous_down.png", 22, 38, 1 },
        { "preset_next.png", 22, 38, 1 }, { "preset_next_down.png", 22, 38, 1 },
    };

    for (const auto& art : table)
    {
        const auto image = ArtLibrary::load (art.file);
        ASSERT_TRUE (image.isValid()) << art.file;
        EXPECT_EQ (image.getWidth(), art.width) << art.file;
        EXPECT_EQ (image.getHeight(), art.height) << art.file;
        EXPECT_EQ (image.getHeight() % art.frames, 0) << art.file;

        // Decoded once: a second load is the cached image.
        EXPECT_EQ (ArtLibrary::load (art.file).getPixelData(), image.getPixelData()) << art.file;
    }

    // Two-frame strips differ between their off and on frames.
    for (const auto* strip : { "led_red.png", "button_panel_power.png", "tab_size.png", "label_alt_lpf.png" })
    {
        const auto frames = ArtLibrary::cutFrames (ArtLibrary::load (strip), 2);
        ASSERT_EQ (frames.size(), 2);
        bool differ = false;
        for (int y = 0; y < frames[0].getHeight() && ! differ; ++y)
            for (int x = 0; x < frames[0].getWidth() && ! differ; ++x)
                differ = frames[0].getPixelAt (x, y) != frames[1].getPixelAt (x, y);
        EXPECT_TRUE (differ) << strip;
    }
}

TEST (EditorArt, PrintedLegendsLieUnderTheHotspots)
{
    // Every invisible hotspot must cover printed ink on the background (light text or glyphs).
    EditorRig rig;
    auto& panel = rig.panel();
    const auto background = ArtLibrary::load ("background.png");
    ASSERT_EQ (panel.getWidth(), 839);

    for (auto* hotspot : panel.labelHotspots)
    {
        const auto area = (hotspot->getBounds() * 2).getIntersection (background.getBounds());
        int inked = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (background.getPixelAt (x, y).getPerceivedBrightness() > 0.45f)
                    ++inked;

        EXPECT_GT (inked, 10) << hotspot->getTitle().toStdString();
    }
}

TEST (EditorArt, KnobFramesFollowTheValue)
{
    EditorRig rig;
    auto& panel = rig.panel();

    for (const auto& id : { P::pHpfSldr, P::paramDriveSlider, P::paramAttackSliderOne, P::paramNotchPeakOneState, P::paramRangeOneState })
    {
        auto& knob = *panel.getKnob (id);
        auto* look = panel.getKnobLook (knob);
        const int last = look->getNumFrames() - 1;

        knob.setValue (knob.getMinimum(), juce::sendNotificationSync);
        EditorRig::paint (knob);
        EXPECT_EQ (look->getLastDrawnFrame(), 0) << id;

        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EditorRig::paint (knob);
        EXPECT_EQ (look->getLastDrawnFrame(), last) << id;
    }

    // Halfway shows the frame nearest the middle (halves round up): 0.5 * 179 -> 90.
    auto& hpf = *panel.hpfKnob;
    hpf.setValue (hpf.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
    EditorRig::paint (hpf);
    EXPECT_EQ (panel.getKnobLook (hpf)->getLastDrawnFrame(), 90);
    EXPECT_EQ (panel.getKnobLook (hpf)->frameIndexFor (0.5), 90);
}

TEST (EditorArt, ValueLabelsShowOnHoverAndAcceptParameterText)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& hpf = *panel.hpfKnob;
    EditorRig::paint (hpf);

    auto* look = panel.getKnobLook (hpf);
    auto* label = look->getValueLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_FALSE (label->isVisible());
    EXPECT_TRUE (label->isEditableOnDoubleClick());

    // Typed text goes through the parameter's own parser: "2k" is 2000 Hz.
    label->setText ("2k", juce::sendNotificationSync);
    EXPECT_NEAR (rig.parameter (P::pHpfSldr), 2000.0f, 0.01f);
    EXPECT_EQ (hpf.getTextFromValue (hpf.getValue()), "2.0K");

    // The screen reader hears the parameter's name.
    EXPECT_EQ (hpf.getTitle(), "HPF");
    EXPECT_EQ (panel.getButton (P::paramOnOffToggle)->getTitle(), "Bypass");
    // Keys belong to the host: a clicked knob never takes them.
    EXPECT_FALSE (hpf.getWantsKeyboardFocus());

    // Hover shows the label; the transparent stepped overlay never does.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    juce::MouseEvent move (source, { 10.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &hpf, &hpf, now, { 10.0f, 10.0f }, now, 0, false);
    look->mouseEnter (move);
    EXPECT_EQ (look->getValueLabel(), label);
    EXPECT_TRUE (hpf.isEnabled());
    EXPECT_TRUE (label->isVisible());

    auto& overlay = *panel.hpfSteppedKnob;
    overlay.setVisible (true);
    EditorRig::paint (overlay);
    auto* overlayLabel = look->getValueLabel();
    ASSERT_NE (overlayLabel, label);
    juce::MouseEvent overMove (source, { 10.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &overlay, &overlay, now, { 10.0f, 10.0f }, now, 0, false);
    look->mouseEnter (overMove);
    EXPECT_FALSE (overlayLabel->isVisible());
}

TEST (EditorArt, FineAdjustModifiersMoveAKnobFarMoreSlowly)
{
    EditorRig rig;
    auto& knob = *rig.panel().hpfKnob;
    auto* look = rig.panel().getKnobLook (knob);
    EditorRig::paint (knob);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto start = juce::Time::getCurrentTime();

    // Press, then drag 30 pixels upwards in small steps; returns how far the knob travelled.
    auto drag = [&] (int buttonAndKeys) {
        knob.setValue (knob.proportionOfLengthToValue (0.3), juce::sendNotificationSync);
        const double before = knob.valueToProportionOfLength (knob.getValue());
        const juce::Point<float> down (40.0f, 60.0f);
        const juce::ModifierKeys mods (buttonAndKeys);

        juce::MouseEvent press (source, down, mods, 1.0f, 0, 0, 0, 0, &knob, &knob, start, down, start, 1, false);
        look->mouseDown (press);
        knob.mouseDown (press);

        for (int i = 1; i <= 10; ++i)
        {
            const auto at = down.translated (0.0f, -3.0f * (float) i);
            const auto when = start + juce::RelativeTime::milliseconds (20 * i);
            knob.mouseDrag (juce::MouseEvent (source, at, mods, 1.0f, 0, 0, 0, 0, &knob, &knob, when, down, start, 1, true));
        }

        const auto end = down.translated (0.0f, -30.0f);
        knob.mouseUp (juce::MouseEvent (source, end, {}, 1.0f, 0, 0, 0, 0, &knob, &knob, start, down, start, 1, true));
        return knob.valueToProportionOfLength (knob.getValue()) - before;
    };

    const double plain = drag (juce::ModifierKeys::leftButtonModifier);
    const double ctrl = drag (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const double right = drag (juce::ModifierKeys::rightButtonModifier);

    // A plain drag covers 30 / (2 knob widths) of the travel.
    EXPECT_NEAR (plain, 30.0 / knob.getMouseDragSensitivity(), 0.02);
    EXPECT_GT (ctrl, 0.0);
    EXPECT_LT (ctrl, plain / 3.0);
    EXPECT_GT (right, 0.0);
    EXPECT_LT (right, plain / 3.0);
}
