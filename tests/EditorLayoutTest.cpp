#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    struct PlacedControl
    {
        const char* what;
        std::function<juce::Component* (VelaEditor&)> find;
        float x, y, w, h;
        bool topLeft;
    };

    const std::vector<PlacedControl>& placedControls()
    {
        using P = VelaProcessor;
        auto knob = [] (const juce::String& id) { return [id] (VelaEditor& e) -> juce::Component* { return e.getPanel().getKnob (id); }; };
        auto button = [] (const juce::String& id) { return [id] (VelaEditor& e) -> juce::Component* { return e.getPanel().getButton (id); }; };

        static const std::vector<PlacedControl> rows {
            { "HPF knob", knob (P::pHpfSldr), 96.0f, 220.0f, 114.0f, 140.0f, false },
            { "HPF stepped overlay", knob (P::pHpfSteppedSldr), 95.0f, 220.0f, 114.0f, 140.0f, false },
            { "N/P2 curve", knob (P::paramNotchPeakTwoState), 552.0f, 387.0f, 61.0f, 61.0f, false },
            { "EF2 amount", knob (P::paramAmountSliderTwo), 702.2f, 429.0f, 42.5f, 55.0f, false },
            { "LPF resonance", knob (P::paramHighCutResonance), 649.5f, 146.5f, 51.0f, 62.5f, false },
            { "master out", knob (P::paramMasterOutSlider), 356.75f, 532.0f, 29.0f, 30.0f, false },
            { "bias", knob (P::pBiasSlider), 342.0f, 475.5f, 30.0f, 30.0f, true },
            { "panel power", button (P::paramOnOffToggle), 419.5f, 500.0f, 60.0f, 35.0f, false },
            { "N/P1 in/out", button (P::paramRangeInOutOneSlider), 286.25f, 333.5f, 23.0f, 23.0f, false },
            { "peak type 2", button (P::paramPeakTypeTwoButton), 553.0f, 309.0f, 93.5f, 24.5f, false },
            { "alternative LPF", button (P::pLpfTypeBtn), 687.0f, 297.0f, 60.5f, 26.5f, true },
            { "window size tab", [] (VelaEditor& e) -> juce::Component* { return e.getPanel().windowSizeButton; }, 797.0f, 543.0f, 41.5f, 19.5f, true },
            { "top-bar power", [] (VelaEditor& e) -> juce::Component* { return &e.getPowerToggle(); }, 20.0f, 12.5f, 30.0f, 19.0f, false },
            { "oversampling toggle", [] (VelaEditor& e) -> juce::Component* { return &e.getOversamplingToggle(); }, 140.0f, 3.0f, 30.0f, 19.0f, true },
            { "oversampling type", [] (VelaEditor& e) -> juce::Component* { return &e.getOversamplingTypeSelector(); }, 199.0f, 12.5f, 55.0f, 19.0f, false },
            { "A/B selector", [] (VelaEditor& e) -> juce::Component* { return &e.getABSelector(); }, 700.0f, 12.0f, 48.0f, 19.0f, false },
            { "A/B copy", [] (VelaEditor& e) -> juce::Component* { return &e.getABCopyButton(); }, 740.0f, 12.0f, 31.0f, 19.0f, false },
            { "menu", [] (VelaEditor& e) -> juce::Component* { return &e.getMenuButton(); }, 820.0f, 12.5f, 31.0f, 19.0f, false },
        };
        return rows;
    }
} // namespace

TEST (EditorLayout, ControlsSitInTheirScaledBoxesAtBaseAndEnlargedSize)
{
    EditorRig rig;

    for (const auto [W, H] : { std::pair { 839, 563 }, { 1200, 805 } })
    {
        rig.editor->setSize (W, H);
        EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (0, 0, W, H));

        for (const auto& row : placedControls())
        {
            auto* c = row.find (*rig.editor);
            ASSERT_NE (c, nullptr) << row.what;
            const auto expected = row.topLeft ? expectedTopLeft (row.x, row.y, row.w, row.h, W, H)
                                              : expectedCentred (row.x, row.y, row.w, row.h, W, H);
            EXPECT_EQ (c->getBounds(), expected) << row.what << " at " << W << " x " << H;
        }
    }
}

TEST (EditorLayout, KnobLooksAndDragSensitivityFollowTheLayout)
{
    EditorRig rig;
    rig.editor->setSize (1200, 805);
    auto& panel = rig.panel();

    auto* hpf = panel.getKnob (VelaProcessor::pHpfSldr);
    EXPECT_EQ (panel.getKnobLook (*hpf)->getLookWidth(), hpf->getWidth());
    EXPECT_EQ (panel.getKnobLook (*hpf)->getLookHeight(), hpf->getHeight());
    EXPECT_EQ (hpf->getMouseDragSensitivity(), 2 * hpf->getWidth());

    auto* route = panel.getKnob (VelaProcessor::paramEnvelopeSwitch);
    EXPECT_EQ (route->getMouseDragSensitivity(), route->getWidth());
    auto* curve = panel.getKnob (VelaProcessor::paramNotchPeakOneState);
    EXPECT_EQ (curve->getMouseDragSensitivity(), curve->getWidth());

    // The two HPF knobs share one look, as do the two LPF knobs.
    EXPECT_EQ (panel.getKnobLook (*panel.hpfKnob), panel.getKnobLook (*panel.hpfSteppedKnob));
    EXPECT_EQ (panel.getKnobLook (*panel.lpfKnob), panel.getKnobLook (*panel.lpfSteppedKnob));
}

TEST (EditorLayout, OpensAtTheStoredSizeOrTheBaseSize)
{
    {
        EditorRig rig;
        EXPECT_EQ (rig.editor->getWidth(), 839);
        EXPECT_EQ (rig.editor->getHeight(), 563);
    }

    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    if (0.9 * screen.getWidth() < 1200.0 || 0.9 * screen.getHeight() < 805.0)
        FAIL() << "the display is too small for a 1200 x 805 editor (make test runs Xvfb at 1920 x 1200)";

    // A size of 0 or less means none was stored.
    for (const auto [w, h, expectedW, expectedH] : { std::tuple { 1200, 805, 1200, 805 }, { 0, 805, 839, 563 }, { -99, -99, 839, 563 } })
    {
        VelaProcessor processor;
        processor.setEXTRAState (w, Globals::pWindowWidth, Globals::pEXTRATree);
        processor.setEXTRAState (h, Globals::pWindowHeight, Globals::pEXTRATree);
        VelaEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), expectedW) << w << " x " << h;
        EXPECT_EQ (editor.getHeight(), expectedH) << w << " x " << h;
    }
}

TEST (EditorLayout, ResizeLimitsAndAspectRatioHold)
{
    EditorRig rig;
    auto* constrainer = rig.editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    EXPECT_EQ (constrainer->getMinimumWidth(), 839);
    EXPECT_EQ (constrainer->getMinimumHeight(), 563);
    EXPECT_EQ (constrainer->getMaximumWidth(), juce::jmax (839, (int) (0.9 * screen.getWidth())));
    EXPECT_EQ (constrainer->getMaximumHeight(), juce::jmax (563, (int) (0.9 * screen.getHeight())));
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 839.0 / 563.0);
    EXPECT_TRUE (rig.editor->isResizable());

    // Too small a request is raised to the minimum; any request keeps the aspect ratio.
    rig.editor->setBoundsConstrained ({ 0, 0, 400, 300 });
    EXPECT_EQ (rig.editor->getWidth(), 839);
    EXPECT_EQ (rig.editor->getHeight(), 563);

    rig.editor->setBoundsConstrained ({ 0, 0, 1000, 900 });
    EXPECT_NEAR ((double) rig.editor->getWidth() / rig.editor->getHeight(), 839.0 / 563.0, 0.005);
}

TEST (EditorLayout, SizeTabAndInfoDumpStoreTheWindowSize)
{
    EditorRig rig;
    rig.editor->setSize (1200, 805);
    const float dumpBefore = rig.parameter (VelaProcessor::paramInfoDump);

    // The real timer could take the request during the click's message pump; it is called by hand below.
    rig.editor->stopTimer (0);
    click (rig.panel().windowSizeButton);
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree), 1200);
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree), 805);
    EXPECT_TRUE (rig.processor.infoDumpToggleRequest);

    // The editor's timer turns the request into a flip of the hidden host parameter.
    rig.editor->timerCallback (0);
    pumpMessages (15);
    EXPECT_FALSE (rig.processor.infoDumpToggleRequest);
    EXPECT_NE (rig.parameter (VelaProcessor::paramInfoDump), dumpBefore);
}

TEST (EditorLayout, SizeTabIgnoresPressesOutsideItsTriangle)
{
    EditorRig rig;
    auto& tab = *rig.panel().windowSizeButton;
    auto& look = *rig.panel().getButtonLook (tab);
    EditorRig::paint (tab);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto pressAt = [&] (float x, float y) {
        const juce::Point<float> at (x, y);
        look.mouseDown (juce::MouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0, 0, 0, 0,
                                          &tab, &tab, now, at, now, 1, false));
        click (&tab);
        look.mouseUp (juce::MouseEvent (source, at, {}, 1.0f, 0, 0, 0, 0, &tab, &tab, now, at, now, 1, false));
    };

    // Upper-left corner: nothing stored, the tab does not light.
    pressAt (1.0f, 1.0f);
    EXPECT_FALSE (tab.getToggleState());
    EXPECT_EQ (rig.processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), Globals::invalidTree);

    // Lower-right corner: the size is stored.
    pressAt ((float) tab.getWidth() - 2.0f, (float) tab.getHeight() - 2.0f);
    EXPECT_EQ ((int) rig.processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree), 839);
}

TEST (EditorLayout, OnlyTheLpfKnobHasADoubleClickValue)
{
    EditorRig rig;
    EXPECT_TRUE (rig.panel().lpfKnob->isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (rig.panel().lpfKnob->getDoubleClickReturnValue(), 20000.0);

    for (const auto& id : { VelaProcessor::pHpfSldr, VelaProcessor::paramMixKnob, VelaProcessor::pBiasSlider })
        EXPECT_FALSE (rig.panel().getKnob (id)->isDoubleClickReturnEnabled()) << id;
}
