/*
 * Tests the editor's strip art and how knobs and their value labels use it. Strip frames are
 * rendered through art::paintFrame into images at art resolution, so strip geometry can be checked
 * against a fixed table and background ink counted under the hotspots. Knob tests drive an
 * EditorRig: they set a value, paint the knob, then read back the frame or label state the look
 * recorded, so painting must come before inspecting. Mouse input is built as juce::MouseEvent
 * objects and handed straight to a knob or its look. The last tests resize a live editor and
 * compare every label with one in a freshly opened editor of the same size.
 */
#include "EditorTestSupport.h"

#include "gui/ArtFrames.h"
#include <algorithm>
#include <map>

using namespace editortest;
using P = VelaProcessor;

namespace
{
/** One frame of a strip at art resolution, as the strip's PNG file holds it. */
juce::Image artFrame (const art::Strip& strip, int index)
{
    // The image is one frame tall and the full strip wide, and the true argument clears it to
    // transparent, so pixels left unpainted compare equal across frames.
    juce::Image image (juce::Image::ARGB, strip.width, strip.getFrameHeight(), true);
    juce::Graphics g (image);
    // Painting into the whole image bounds keeps the frame at the strip's own pixel size, with no
    // scaling.
    art::paintFrame (g, strip, index, image.getBounds().toFloat());
    return image;
}
} // namespace

TEST (EditorArt, EveryImageHasItsStripGeometry)
{
    // Each row gives the strip name, its total width and height in pixels, and its frame count.
    struct Art { const char* name; int width, height, frames; };
    const Art table[] = {
        { "background", 1678, 1126, 1 },
        { "knob_filter_hpf", 228, 41040, 180 }, { "knob_filter_np1", 228, 41040, 180 },
        { "knob_filter_np2", 228, 41040, 180 }, { "knob_filter_lpf", 228, 41040, 180 },
        { "knob_drive", 130, 23220, 180 },
        { "knob_env_1", 85, 13440, 160 }, { "knob_env_2", 84, 13440, 160 },
        { "knob_res_hpf", 102, 14280, 140 }, { "knob_res_lpf", 102, 14280, 140 },
        { "knob_mix", 116, 20880, 180 }, { "knob_output", 116, 20880, 180 },
        { "knob_small", 29, 3920, 140 },
        { "knob_route_1", 122, 246, 2 }, { "knob_route_2", 123, 246, 2 },
        { "knob_curve_1", 92, 552, 6 }, { "knob_curve_2", 92, 552, 6 },
        { "switch_three", 173, 276, 3 },
        { "button_panel_power", 120, 152, 2 }, { "button_top_power", 60, 76, 2 },
        { "button_overdrive", 120, 152, 2 },
        { "led_blue", 46, 92, 2 }, { "led_green", 46, 92, 2 }, { "led_purple", 46, 92, 2 }, { "led_red", 46, 92, 2 },
        { "button_phase_wet", 58, 76, 2 }, { "button_phase_dry", 58, 76, 2 }, { "button_sidechain", 58, 76, 2 },
        { "button_stepped", 60, 76, 2 }, { "button_menu", 62, 76, 2 }, { "button_test", 58, 76, 2 },
        { "label_notch_bpf", 178, 100, 2 }, { "label_notch_bpf_wide", 187, 98, 2 },
        { "label_alt_lpf", 121, 106, 2 }, { "label_hyperdrive", 167, 108, 2 },
        { "button_mu", 34, 68, 2 }, { "button_oversampling", 60, 76, 2 },
        { "button_delay_position", 34, 68, 2 }, { "tab_size", 50, 48, 2 },
        { "ab_select_a", 96, 38, 1 }, { "ab_select_b", 96, 38, 1 },
        { "ab_copy_a_grey", 64, 38, 1 }, { "ab_copy_a_gold", 64, 38, 1 },
        { "ab_copy_b_grey", 64, 38, 1 }, { "ab_copy_b_gold", 64, 38, 1 },
        { "os_type_vintage", 110, 38, 1 }, { "os_type_intel", 110, 38, 1 }, { "os_type_hd", 110, 38, 1 },
        { "ring_hpf", 280, 20880, 80 }, { "ring_lpf", 280, 20880, 80 }, { "ring_notch", 280, 20880, 80 },
        { "ring_drive", 194, 14000, 80 },
        { "preset_save", 70, 38, 1 }, { "preset_save_down", 70, 38, 1 },
        { "preset_save_as", 70, 38, 1 }, { "preset_save_as_down", 70, 38, 1 },
        { "preset_previous", 22, 38, 1 }, { "preset_previous_down", 22, 38, 1 },
        { "preset_next", 22, 38, 1 }, { "preset_next_down", 22, 38, 1 },
    };

    // Comparing counts makes a strip that has no row in the table fail here rather than go
    // unchecked.
    EXPECT_EQ (art::allStrips().size(), std::size (table));

    for (const auto& row : table)
    {
        const auto* strip = art::findStrip (row.name);
        ASSERT_NE (strip, nullptr) << row.name;
        EXPECT_EQ (strip->width, row.width) << row.name;
        EXPECT_EQ (strip->height, row.height) << row.name;
        EXPECT_EQ (strip->frames, row.frames) << row.name;
        // Frames must tile the strip exactly. For example, knob_filter_hpf is 41040 / 180 = 228
        // pixels per frame, and knob_env_1 is 13440 / 160 = 84.
        EXPECT_EQ (strip->height % strip->frames, 0) << row.name;
    }

    // Every button type names a two-frame strip, the ones no control shows too.
    for (int t = (int) LAFs::ButtonTypes::panelPower; t <= (int) LAFs::ButtonTypes::sizeTab; ++t)
    {
        // The int loop from panelPower to sizeTab assumes those enumerators are consecutive
        // integers, so each value between them is a real button type.
        const auto* strip = art::findStrip (LAFs::artStripFor ((LAFs::ButtonTypes) t));
        ASSERT_NE (strip, nullptr) << "button type " << t;
        EXPECT_EQ (strip->frames, 2) << strip->name;
    }

    // Two-frame strips differ between their off and on frames.
    for (const auto* name : { "led_red", "button_panel_power", "tab_size", "label_alt_lpf" })
    {
        const auto* strip = art::findStrip (name);
        ASSERT_NE (strip, nullptr);
        const auto off = artFrame (*strip, 0), on = artFrame (*strip, 1);
        // The scan stops at the first differing pixel, so one changed pixel is enough to pass.
        bool differ = false;
        for (int y = 0; y < off.getHeight() && ! differ; ++y)
            for (int x = 0; x < off.getWidth() && ! differ; ++x)
                differ = off.getPixelAt (x, y) != on.getPixelAt (x, y);
        EXPECT_TRUE (differ) << name;
    }
}

// Hotspot bounds are in panel coordinates at width 839, while the background art is 1678 wide. The
// factor of 2 maps a hotspot onto the art, and the width check guards that factor.
TEST (EditorArt, PrintedLegendsLieUnderTheHotspots)
{
    // Every invisible hotspot must cover printed ink on the background (light text or glyphs).
    EditorRig rig;
    auto& panel = rig.panel();
    const auto background = artFrame (*art::findStrip ("background"), 0);
    ASSERT_EQ (panel.getWidth(), 839);

    for (auto* hotspot : panel.labelHotspots)
    {
        // The intersection clips a hotspot that reaches past the art, so getPixelAt is never asked
        // for a pixel outside the image.
        const auto area = (hotspot->getBounds() * 2).getIntersection (background.getBounds());
        int inked = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (background.getPixelAt (x, y).getPerceivedBrightness() > 0.45f)
                    ++inked;

        // More than ten pixels brighter than 0.45 count as printed ink; a hotspot over dark panel
        // alone fails.
        EXPECT_GT (inked, 10) << hotspot->getTitle().toStdString();
    }
}

TEST (EditorArt, KnobFramesFollowTheValue)
{
    EditorRig rig;
    auto& panel = rig.panel();

    // The five knobs span several strip sizes, so the end frames are checked for more than one
    // frame count.
    for (const auto& id : { P::pHpfSldr, P::paramDriveSlider, P::paramAttackSliderOne, P::paramNotchPeakOneState, P::paramRangeOneState })
    {
        auto& knob = *panel.getKnob (id);
        auto* look = panel.getKnobLook (knob);
        // The last index is one less than the frame count, for example 179 for a 180-frame strip.
        const int last = look->getNumFrames() - 1;

        knob.setValue (knob.getMinimum(), juce::sendNotificationSync);
        EditorRig::paint (knob);
        // The look records the frame only when it paints, so each setValue is followed by a paint
        // before the check.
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
    // frameIndexFor with the proportion directly must match the painted frame, so painting and the
    // mapping agree at the midpoint.
    EXPECT_EQ (panel.getKnobLook (hpf)->frameIndexFor (0.5), 90);
}

TEST (EditorArt, ValueLabelsShowOnHoverAndAcceptParameterText)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& hpf = *panel.hpfKnob;
    EditorRig::paint (hpf);

    auto* look = panel.getKnobLook (hpf);
    // The look, not the slider, owns the value label; a null here would make every later check
    // meaningless.
    auto* label = look->getValueLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isVisible());   // the HPF knob's readout shows at all times
    EXPECT_TRUE (label->isEditableOnDoubleClick());

    // Typed text goes through the parameter's own parser: "2k" is 2000 Hz.
    label->setText ("2k", juce::sendNotificationSync);
    EXPECT_NEAR (rig.parameter (P::pHpfSldr), 2000.0f, 0.01f);
    // The knob shows the parameter's text form, so 2000 Hz reads back as "2.0K".
    EXPECT_EQ (hpf.getTextFromValue (hpf.getValue()), "2.0K");

    // The screen reader hears the parameter's name.
    EXPECT_EQ (hpf.getTitle(), "HPF");
    EXPECT_EQ (panel.getButton (P::paramOnOffToggle)->getTitle(), "Bypass");
    // Keys belong to the host: a clicked knob never takes them.
    EXPECT_FALSE (hpf.getWantsKeyboardFocus());

    // Hover shows the label of a knob without a readout; the transparent stepped overlay never does.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Every event built below shares one timestamp, since none of the checks depend on timing.
    const auto now = juce::Time::getCurrentTime();
    {
        auto& resonance = *panel.getKnob (P::pHpfResSldr);
        EditorRig::paint (resonance);
        auto* resonanceLook = panel.getKnobLook (resonance);
        ASSERT_NE (resonanceLook->getValueLabel(), nullptr);
        // The resonance knob has no readout, so its label starts hidden.
        EXPECT_FALSE (resonanceLook->getValueLabel()->isVisible());
        // mouseEnter is called on the look directly, with the resonance knob as both event
        // component and originator, so hover handling runs without any real pointer movement.
        resonanceLook->mouseEnter (juce::MouseEvent (source, { 10.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &resonance, &resonance,
                                                     now, { 10.0f, 10.0f }, now, 0, false));
        EXPECT_TRUE (resonanceLook->getValueLabel()->isVisible());
    }

    juce::MouseEvent move (source, { 10.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &hpf, &hpf, now, { 10.0f, 10.0f }, now, 0, false);
    look->mouseEnter (move);
    // Hovering the HPF knob keeps the same label object, and it stays visible because it is a
    // permanent readout.
    EXPECT_EQ (look->getValueLabel(), label);
    EXPECT_TRUE (hpf.isEnabled());
    EXPECT_TRUE (label->isVisible());

    auto& overlay = *panel.hpfSteppedKnob;
    // The overlay is normally hidden; it is shown and painted here so the same look serves it.
    overlay.setVisible (true);
    EditorRig::paint (overlay);
    // After the overlay is painted, the look reports a label other than the HPF readout; hovering
    // the overlay must leave that label hidden.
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
        // Each drag starts from 30% of the travel, so the three runs differ only in buttons and
        // keys.
        knob.setValue (knob.proportionOfLengthToValue (0.3), juce::sendNotificationSync);
        const double before = knob.valueToProportionOfLength (knob.getValue());
        const juce::Point<float> down (40.0f, 60.0f);
        const juce::ModifierKeys mods (buttonAndKeys);

        juce::MouseEvent press (source, down, mods, 1.0f, 0, 0, 0, 0, &knob, &knob, start, down, start, 1, false);
        // The press goes to the look first and then to the knob, with the same modifiers that
        // every drag event carries.
        look->mouseDown (press);
        knob.mouseDown (press);

        for (int i = 1; i <= 10; ++i)
        {
            // Ten steps of 3 pixels, 20 ms apart, add up to 30 pixels upwards, ending where the
            // mouse-up is sent.
            const auto at = down.translated (0.0f, -3.0f * (float) i);
            const auto when = start + juce::RelativeTime::milliseconds (20 * i);
            knob.mouseDrag (juce::MouseEvent (source, at, mods, 1.0f, 0, 0, 0, 0, &knob, &knob, when, down, start, 1, true));
        }

        const auto end = down.translated (0.0f, -30.0f);
        // The release carries no modifiers, so only the press and drags carry the fine-adjust
        // keys.
        knob.mouseUp (juce::MouseEvent (source, end, {}, 1.0f, 0, 0, 0, 0, &knob, &knob, start, down, start, 1, true));
        // The result is the change in proportion of length, from 0 to 1 over the whole travel, not
        // the change in value.
        return knob.valueToProportionOfLength (knob.getValue()) - before;
    };

    const double plain = drag (juce::ModifierKeys::leftButtonModifier);
    const double ctrl = drag (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const double right = drag (juce::ModifierKeys::rightButtonModifier);

    // A plain drag covers 30 / (2 knob widths) of the travel.
    EXPECT_NEAR (plain, 30.0 / knob.getMouseDragSensitivity(), 0.02);
    EXPECT_GT (ctrl, 0.0);
    // Both the Ctrl drag and the right-button drag must still move the knob, but by less than a
    // third of a plain drag.
    EXPECT_LT (ctrl, plain / 3.0);
    EXPECT_GT (right, 0.0);
    EXPECT_LT (right, plain / 3.0);
}

// The six main knobs carry a readout: the parameter's own text, as the host shows it, at all
// times and following every change, however it came. Showing it changes no parameter.
TEST (EditorArt, MainKnobsShowTheirValueAtAllTimes)
{
    EditorRig rig;
    auto& panel = rig.panel();
    EditorRig::paint (*rig.editor);

    // Collects every parameter's normalised value in getParameters order, so two snapshots compare
    // index by index.
    auto allValues = [&rig] {
        std::vector<float> values;
        for (auto* parameter : rig.processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    };
    const auto before = allValues();

    // Each with a value the host pushes (plain units) inside the knob's range.
    const std::pair<juce::String, float> knobs[] = {
        { P::pHpfSldr, 250.0f }, { P::paramHighCutoff, 4000.0f }, { P::paramNotchPeakOne, 700.0f },
        { P::paramNotchPeakTwo, 9000.0f }, { P::paramDriveSlider, 40.0f }, { P::paramMixKnob, 65.0f },
    };

    for (const auto& [id, pushed] : knobs)
    {
        auto& knob = *panel.getKnob (id);
        auto* look = panel.getKnobLook (knob);
        auto* parameter = rig.processor.getValueTreeState().getParameter (id);
        ASSERT_NE (look->getValueLabel(), nullptr) << id;
        auto& label = *look->getValueLabel();

        EXPECT_TRUE (look->isValueAlwaysShown()) << id;
        EXPECT_TRUE (label.isVisible() && knob.isVisible()) << id;
        EXPECT_EQ (label.getText(), parameter->getCurrentValueAsText()) << id;

        // The hover label's fade never hides a readout.
        for (int tick = 0; tick < 200; ++tick)
            look->timerCallback();
        EXPECT_TRUE (label.isVisible() && knob.isVisible()) << id;

        rig.setParameter (id, pushed);
        // Host changes reach the label asynchronously, so messages are pumped before the text is
        // read.
        pumpMessages (15);
        EXPECT_EQ (label.getText(), parameter->getCurrentValueAsText()) << id << " after the host set " << pushed;
        // An empty label would equal an empty current text too, so this rules out a readout that
        // shows nothing.
        EXPECT_NE (label.getText(), juce::String()) << id;

        // The readout lies in the knob's own box.
        EXPECT_TRUE (knob.getLocalBounds().contains (label.getBounds())) << id;
    }

    // Only the host's pushes above moved anything.
    const auto after = allValues();
    for (size_t i = 0; i < before.size(); ++i)
    {
        // Each parameter is taken to have an ID; the same index addresses the same parameter in
        // both snapshots.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (rig.processor.getParameters()[(int) i])->paramID;
        const bool pushed = std::any_of (std::begin (knobs), std::end (knobs), [&id] (const auto& k) { return k.first == id; });
        if (! pushed)
        {
            EXPECT_EQ (before[i], after[i]) << id;
        }
    }

    // The wet output knob beside the mix knob keeps its hover label.
    auto& output = *panel.getKnob (P::paramMainOutVol);
    // The output knob is not one of the six, so its label stays a hidden hover label.
    EXPECT_FALSE (panel.getKnobLook (output)->isValueAlwaysShown());
    ASSERT_NE (panel.getKnobLook (output)->getValueLabel(), nullptr);
    EXPECT_FALSE (panel.getKnobLook (output)->getValueLabel()->isVisible());
}

namespace
{
/** A knob's value label: in the knob, or lifted onto the panel beside a small knob. */
juce::Label* valueLabelOf (VelaGUI& panel, juce::Slider& knob)
{
    // A label that is a child of the knob is taken first; this is where readouts live.
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    auto* look = panel.getKnobLook (knob);
    auto* label = look != nullptr ? look->getValueLabel() : nullptr;
    // Otherwise the look's label counts only when it has been moved onto the panel itself; a label
    // parented anywhere else gives null.
    return label != nullptr && label->getParentComponent() == &panel ? label : nullptr;
}

struct LabelSeen
{
    // Font height of the label when seen.
    float fontHeight = 0.0f;
    // Label bounds in editor coordinates, so labels inside knobs and labels on the panel compare
    // the same way.
    juce::Rectangle<int> box;
};

/** Every drawn knob's value label (readouts and hover labels), after a paint, by parameter. */
std::map<juce::String, LabelSeen> labelsOf (EditorRig& rig)
{
    // The whole editor is painted first, as other tests do before asking a look for its label.
    EditorRig::paint (*rig.editor);
    std::map<juce::String, LabelSeen> seen;

    for (auto* parameter : rig.processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        auto* knob = rig.panel().getKnob (id);

        // Hidden or fully transparent knobs are skipped; this leaves out the stepped overlays,
        // which are shown at alpha 0.
        if (knob == nullptr || ! knob->isVisible() || knob->getAlpha() <= 0.0f)
            continue;

        if (auto* label = valueLabelOf (rig.panel(), *knob))
            seen[id] = { label->getFont().getHeight(),
                         rig.editor->getLocalArea (label->getParentComponent(), label->getBounds()) };
    }

    return seen;
}
} // namespace

// The readouts and hover labels follow the window as the user drags its corner, either way: at
// every size they are what a window opened at that size shows, and a readout's text fits its box.
TEST (EditorArt, ReadoutsAndHoverLabelsScaleWithTheWindowLive)
{
    // The larger sizes are 1.5 and 2 times the base: 839 * 1.5 = 1258.5 and 563 * 1.5 = 844.5
    // truncate to 1258 and 844, and 1678 by 1126 is exactly double.
    const std::pair<int, int> base { 839, 563 }, larger { 1258, 844 }, largest { 1678, 1126 };

    // Builds a separate rig opened at the given size, as the reference for what that size should
    // show.
    auto openedAt = [] (std::pair<int, int> size) {
        EditorRig fresh;
        fresh.editor->setSize (size.first, size.second);
        return labelsOf (fresh);
    };

    auto expectAsOpenedAt = [&] (EditorRig& rig, std::pair<int, int> size, const char* how) {
        rig.editor->setSize (size.first, size.second);
        const auto now = labelsOf (rig);
        const auto expected = openedAt (size);
        // Both maps must list the same labels; more than 20 keeps the comparison from passing on
        // nearly empty maps.
        ASSERT_EQ (now.size(), expected.size());
        ASSERT_GT (now.size(), 20u);

        for (const auto& [id, seen] : expected)
        {
            ASSERT_EQ (now.count (id), 1u) << id;
            // Font heights may differ by 0.01 from float rounding, but boxes must match to the
            // pixel.
            EXPECT_NEAR (now.at (id).fontHeight, seen.fontHeight, 0.01f) << id << " " << how << " " << size.first;
            EXPECT_EQ (now.at (id).box, seen.box) << id << " " << how << " " << size.first;
        }

        // The six readouts show their whole text.
        for (const auto& id : { P::pHpfSldr, P::paramHighCutoff, P::paramNotchPeakOne, P::paramNotchPeakTwo,
                                P::paramDriveSlider, P::paramMixKnob })
        {
            auto& label = *valueLabelOf (rig.panel(), *rig.panel().getKnob (id));
            // The usable width is the label's width minus its border, which is where the text is
            // drawn.
            const auto room = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
            EXPECT_LE (label.getFont().getStringWidthFloat (label.getText()), room) << id << " '" << label.getText() << "' " << how << " " << size.first;
            // The one-pixel allowance lets the font height exceed the label height by up to one
            // pixel of rounding.
            EXPECT_LE (label.getFont().getHeight(), (float) label.getHeight() + 1.0f) << id << " " << how << " " << size.first;
        }
    };

    {
        EditorRig rig;
        // Long texts: "12.3K", "999.6", "100 % Dry".
        rig.setParameter (P::paramHighCutoff, 12345.0f);
        rig.setParameter (P::paramNotchPeakOne, 999.6f);
        rig.setParameter (P::paramMixKnob, 1.0f);
        // Reading the labels once at the base size means they already exist before the first
        // resize.
        labelsOf (rig);

        // The sequence grows, grows again, shrinks to the base and grows once more, so both
        // directions are checked from a live window.
        for (const auto& size : { larger, largest, base, larger })
            expectAsOpenedAt (rig, size, "dragged to");
    }

    // Opened large, then shrunk.
    EditorRig rig;
    // The second rig is resized to the largest size before any label is read, so it starts large
    // before being shrunk.
    rig.editor->setSize (largest.first, largest.second);
    rig.setParameter (P::paramMixKnob, 1.0f);
    labelsOf (rig);
    expectAsOpenedAt (rig, base, "shrunk to");
}
