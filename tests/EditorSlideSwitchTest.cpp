#include "EditorTestSupport.h"

#include <vector>

using namespace editortest;
using P = VelaProcessor;

// The slide switches and route knobs as the mouse meets them, in a window: a click on a
// position or on its printed legend selects it, a drag follows the pointer, the wheel steps.

namespace
{
struct SlideSwitch
{
    const juce::String* id;
    std::vector<float> values;   // left to right
};

const SlideSwitch slideSwitches[] = {
    { &P::pHpfSlopeSldr, { 0.0f, 1.0f, 2.0f } },
    { &P::paramHighcutFilterSlopeSlider, { 0.0f, 1.0f, 2.0f } },
    { &P::paramRangeOneState, { 0.0f, 1.0f, 2.0f } },
    { &P::paramRangeTwoState, { 0.0f, 1.0f, 2.0f } },
    { &P::paramEnvSpeedOne, { 0.0011f, 0.0013f, 0.0015f } },
    { &P::paramEnvSpeedTwo, { 0.0011f, 0.0013f, 0.0015f } },
    { &P::paramDrivePosSlider, { 0.0f, 1.0f } },
};

/** Where the thumb of a position sits on the switch's art (the slot's first and last positions
    at 28 % and 72 % of its width, the slot's middle at 30 % of its height). */
juce::Point<float> thumbOf (juce::Slider& s, size_t position, size_t count)
{
    const float first = 0.28f, last = 0.72f;
    const float fraction = first + (last - first) * (float) position / (float) (count - 1);
    return { fraction * (float) s.getWidth(), 0.3f * (float) s.getHeight() };
}

juce::TextButton* legendOf (VelaGUI& panel, juce::Slider& s, float value)
{
    const auto title = s.getTitle() + " " + s.getTextFromValue (value);

    for (auto* h : panel.labelHotspots)
        if (h->getTitle() == title)
            return h;

    return nullptr;
}
} // namespace

TEST (EditorSlideSwitches, AClickOnAPositionOrItsLegendSelectsIt)
{
    EditorRig rig;
    auto& panel = rig.panel();
    PointerOnWindow pointer (*rig.editor);
    ASSERT_NE (pointer.peer, nullptr);

    for (const auto& sw : slideSwitches)
    {
        auto& s = *panel.getKnob (*sw.id);
        const size_t n = sw.values.size();
        // Far end first, then every position from the left: each click lands on a new one.
        std::vector<size_t> order { n - 1 };
        for (size_t p = 0; p < n; ++p)
            order.push_back (p);

        for (const auto p : order)
        {
            pointer.click (pointer.at (s, thumbOf (s, p, n)));
            EXPECT_NEAR (rig.parameter (*sw.id), sw.values[p], 1e-6f) << s.getTitle() << ": click on position " << p;
        }

        for (const auto p : order)
        {
            auto* legend = legendOf (panel, s, sw.values[p]);
            ASSERT_NE (legend, nullptr) << s.getTitle() << " position " << p;
            pointer.click (pointer.at (*legend, legend->getLocalBounds().getCentre().toFloat()));
            pumpMessages (20);
            EXPECT_NEAR (rig.parameter (*sw.id), sw.values[p], 1e-6f) << s.getTitle() << ": click on legend " << legend->getTitle();
        }
    }
}

TEST (EditorSlideSwitches, ADragFollowsThePointerAndTheWheelSteps)
{
    EditorRig rig;
    auto& panel = rig.panel();
    PointerOnWindow pointer (*rig.editor);

    for (const auto& sw : slideSwitches)
    {
        auto& s = *panel.getKnob (*sw.id);
        const size_t n = sw.values.size();
        pointer.click (pointer.at (s, thumbOf (s, 0, n)));
        ASSERT_NEAR (rig.parameter (*sw.id), sw.values[0], 1e-6f) << s.getTitle();

        // The thumb is under the pointer wherever it goes, back and forth.
        pointer.time += 1000;
        pointer.press (pointer.at (s, thumbOf (s, 0, n)));
        for (const auto p : { n - 1, (size_t) 0, n - 1 })
        {
            pointer.dragTo (pointer.at (s, thumbOf (s, p, n)));
            EXPECT_NEAR ((float) s.getValue(), sw.values[p], 1e-6f) << s.getTitle() << ": dragged to position " << p;
        }
        pointer.release (pointer.at (s, thumbOf (s, n - 1, n)));
        EXPECT_NEAR (rig.parameter (*sw.id), sw.values[n - 1], 1e-6f) << s.getTitle();

        // One wheel notch is one position.
        pointer.wheel (pointer.at (s, thumbOf (s, 1, n)), -0.5f);
        EXPECT_NEAR (rig.parameter (*sw.id), sw.values[n - 2], 1e-6f) << s.getTitle() << ": wheel down";
        pointer.wheel (pointer.at (s, thumbOf (s, 1, n)), 0.5f);
        EXPECT_NEAR (rig.parameter (*sw.id), sw.values[n - 1], 1e-6f) << s.getTitle() << ": wheel up";
    }
}

// The two-position EF ROUTE knobs flip under a short drag, at the base size and at 2x.
TEST (EditorSlideSwitches, RouteKnobsFlipWithAShortDrag)
{
    EditorRig rig;
    PointerOnWindow pointer (*rig.editor);

    for (const auto& [W, H] : { std::pair { 839, 563 }, std::pair { 1678, 1126 } })
    {
        rig.editor->setSize (W, H);

        for (const auto* id : { &P::paramEnvelopeSwitch, &P::paramEnvelopeSwitch2 })
        {
            auto& knob = *rig.panel().getKnob (*id);
            const float before = rig.parameter (*id);
            const auto centre = pointer.at (knob, knob.getLocalBounds().getCentre().toFloat());
            // Up turns it on, down turns it off: 12 px at the base size, a fifth of the old 60.
            const float direction = before < 0.5f ? -1.0f : 1.0f;
            const float distance = 12.0f * (float) W / 839.0f;

            pointer.time += 1000;
            pointer.press (centre);
            for (int step = 1; step <= 4; ++step)
                pointer.dragTo (centre.translated (0.0f, direction * distance * (float) step / 4.0f));
            pointer.release (centre.translated (0.0f, direction * distance));

            EXPECT_NEAR (rig.parameter (*id), 1.0f - before, 1e-6f) << knob.getTitle() << " at " << W << " x " << H;
        }
    }
}
