#include "EditorTestSupport.h"

#include <map>

using namespace editortest;

namespace
{
/** Every visible knob and switch bound to a parameter, and the top bar's controls, by name,
    in editor coordinates. (The invisible hotspots over printed labels are left out: they lie
    over the switches they name by design.) */
std::map<juce::String, juce::Rectangle<int>> visibleControls (VelaEditor& editor, VelaProcessor& processor)
{
    std::map<juce::String, juce::Rectangle<int>> found;
    auto add = [&] (const juce::String& name, juce::Component* c)
    {
        if (c != nullptr && c->isVisible())
            found[name] = editor.getLocalArea (c, c->getLocalBounds());
    };

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            add (withId->paramID + " knob", editor.getPanel().getKnob (withId->paramID));
            add (withId->paramID + " switch", editor.getPanel().getButton (withId->paramID));
        }

    add ("window size tab", editor.getPanel().windowSizeButton);
    add ("top-bar power", &editor.getPowerToggle());
    add ("oversampling toggle", &editor.getOversamplingToggle());
    add ("oversampling type", &editor.getOversamplingTypeSelector());
    add ("A/B selector", &editor.getABSelector());
    add ("A/B copy", &editor.getABCopyButton());
    add ("menu", &editor.getMenuButton());
    return found;
    }
} // namespace

// The layout's properties rather than its table: every control lies inside the window, no two
// overlap, all of them scale with the window, and a few sit where the panel's drawing puts them.
TEST (EditorLayout, ControlsFitTheWindowWithoutOverlapAndScaleWithIt)
{
    EditorRig rig;
    std::map<juce::String, juce::Rectangle<int>> atBase;

    for (const auto& [W, H] : { std::pair { 839, 563 }, { 1200, 805 } })
    {
        rig.editor->setSize (W, H);
        EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (0, 0, W, H));
        const auto controls = visibleControls (*rig.editor, rig.processor);
        ASSERT_GT (controls.size(), 45u); // 34 knobs, 17 switches, the top bar

        for (auto a = controls.begin(); a != controls.end(); ++a)
        {
            EXPECT_TRUE (juce::Rectangle<int> (0, 0, W, H).contains (a->second)) << a->first << " " << a->second.toString() << " at " << W << " x " << H;
            EXPECT_FALSE (a->second.isEmpty()) << a->first;

            for (auto b = std::next (a); b != controls.end(); ++b)
            {
                // A pixel of rounding aside.
                const auto overlap = a->second.getIntersection (b->second);
                EXPECT_TRUE (overlap.getWidth() <= 1 || overlap.getHeight() <= 1)
                    << a->first << " " << a->second.toString() << " overlaps " << b->first << " " << b->second.toString() << " at " << W << " x " << H;
            }
        }

        if (W == 839)
        {
            atBase = controls;
            continue;
        }

        // Each box scaled by W / 839 and H / 563, within the rounding of its edges.
        const double sx = W / 839.0, sy = H / 563.0;

        for (const auto& [name, base] : atBase)
        {
            ASSERT_EQ (controls.count (name), 1u) << name;
            const auto big = controls.at (name);
            EXPECT_NEAR (big.getX(), base.getX() * sx, 2.0) << name;
            EXPECT_NEAR (big.getY(), base.getY() * sy, 2.0) << name;
            EXPECT_NEAR (big.getWidth(), base.getWidth() * sx, 2.0) << name;
            EXPECT_NEAR (big.getHeight(), base.getHeight() * sy, 2.0) << name;
        }

        // Named places: the HPF knob centred at (96, 220), the bias knob's corner at (342, 475.5),
        // the size tab in the window's lower right corner.
        const auto hpf = rig.editor->getLocalArea (rig.panel().hpfKnob, rig.panel().hpfKnob->getLocalBounds());
        EXPECT_NEAR (hpf.getCentreX(), 96.0 * sx, 1.5);
        EXPECT_NEAR (hpf.getCentreY(), 220.0 * sy, 1.5);
        auto* bias = rig.panel().getKnob (VelaProcessor::pBiasSlider);
        EXPECT_NEAR (bias->getX(), 342.0 * sx, 1.0);
        EXPECT_NEAR (bias->getY(), 475.5 * sy, 1.0);
        const auto tab = rig.panel().windowSizeButton->getBounds();
        EXPECT_NEAR (tab.getRight(), W, 2.0);
        EXPECT_NEAR (tab.getBottom(), H, 2.0);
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
    // The two-position route knobs flip under a short drag: a fifth of their width for the travel.
    EXPECT_EQ (route->getMouseDragSensitivity(), (int) (0.2f * (float) route->getWidth()));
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
    for (const auto& [w, h, expectedW, expectedH] : { std::tuple { 1200, 805, 1200, 805 }, { 0, 805, 839, 563 }, { -99, -99, 839, 563 } })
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
