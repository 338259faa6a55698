/*
 * Builds the main panel's controls and binds them to parameters, lays them out by scaling
 * base-canvas places to the current size, and draws the limiter LED. Parameter IDs map to
 * controls, looks and places through parallel arrays that share an index. At construction the
 * interlocks are applied without counting as user gestures, so stored values stay as they are.
 * refreshIndicators and paint share drawnLedLevel: paint records the level it drew, and the tick
 * repaints the LED only when the current level differs from it.
 */
#include "VelaGUI.h"

#include "GuiLayout.h"
#include "PanelInterlocks.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

//==============================================================================
VelaGUI::VelaGUI (VelaProcessor& p)
    : processor (p), state (p.getValueTreeState())
{
    buildKnobs();
    buildButtons();
    buildHotspots();
    buildRings();

    // The controls exist by now, so the resized() that setSize can trigger lays out every one of
    // them.
    setSize ((int) baseWidth, (int) baseHeight);

    // These knobs report to this panel's slider callbacks, where the interlocks run.
    for (auto* k : { hpfKnob, lpfKnob, hpfSteppedKnob, lpfSteppedKnob, &knob (VelaProcessor::paramNotchPeakOne),
                     &knob (VelaProcessor::paramNotchPeakTwo), &knob (VelaProcessor::paramRangeOneState),
                     &knob (VelaProcessor::paramRangeTwoState), &knob (VelaProcessor::pBiasSlider) })
        k->addListener (this);

    for (const auto& id : { VelaProcessor::paramOnOffToggle, VelaProcessor::pHpfAvtBtn, VelaProcessor::paramHighcutOnOffButton,
                            VelaProcessor::paramRangeInOutOneSlider, VelaProcessor::paramRangeInOutTwoSlider,
                            VelaProcessor::paramRangeOneOnOffButton, VelaProcessor::paramRangeTwoOnOffButton })
        button (id).addListener (this);

    windowSizeButton->addListener (this);

    for (auto* h : labelHotspots)
        h->addListener (this);

    // Opening the panel shows the stored values as they are: the interlocks below only set
    // ranges, overlays and indicators.
    updateLpfLimit (false);
    // The first argument tells the stepped knob whether it belongs to the HPF (true) or the LPF
    // (false).
    initialiseSteppedKnob (*hpfSteppedKnob, true);
    initialiseSteppedKnob (*lpfSteppedKnob, false);
    applySteppedOverlay (isSteppedModeOn());

    // fromUser false applies each switch's effect on the panel (rings, overlays, enabling) without
    // moving any other parameter.
    for (const auto& id : { VelaProcessor::paramOnOffToggle, VelaProcessor::pHpfAvtBtn, VelaProcessor::paramRangeInOutOneSlider,
                            VelaProcessor::paramRangeInOutTwoSlider, VelaProcessor::paramHighcutOnOffButton,
                            VelaProcessor::paramRangeOneOnOffButton, VelaProcessor::paramRangeTwoOnOffButton })
        handleButton (&button (id), false);

    // Runs last, so the slope knob's visibility matches the stored alternative-LPF state.
    checkSallenKey();
}

VelaGUI::~VelaGUI()
{
    // Rings and attachments go first, while the controls they refer to still exist. Each control
    // is then detached from its look before the controls are destroyed.
    rings.clear();
    sliderAttachments.clear();
    buttonAttachments.clear();

    for (auto* k : knobs)
        k->setLookAndFeel (nullptr);

    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);

    knobs.clear();
    buttons.clear();
    labelHotspots.clear();
}

//==============================================================================
juce::Slider& VelaGUI::knob (const juce::String& id) const
{
    // For IDs that must exist; getKnob is the form that may return null.
    auto* s = getKnob (id);
    jassert (s != nullptr);
    return *s;
}

juce::ToggleButton& VelaGUI::button (const juce::String& id) const
{
    auto* b = getButton (id);
    jassert (b != nullptr);
    return *b;
}

juce::Slider* VelaGUI::getKnob (const juce::String& id) const
{
    // knobIDs and knobs share an index, so the position of the ID is the position of the knob.
    const int index = knobIDs.indexOf (id);
    return index >= 0 ? knobs[index] : nullptr;
}

juce::ToggleButton* VelaGUI::getButton (const juce::String& id) const
{
    // An empty ID returns null rather than matching an entry stored with an empty ID.
    const int index = id.isEmpty() ? -1 : buttonIDs.indexOf (id);
    return index >= 0 ? buttons[index] : nullptr;
}

FilmstripKnobLAF* VelaGUI::getKnobLook (const juce::Slider& s) const
{
    const int index = knobs.indexOf (&s);
    return index >= 0 ? lookOfKnob[index] : nullptr;
}

LAFs::ButtonLAF* VelaGUI::getButtonLook (const juce::Button& b) const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] == &b)
            return lookOfButton[i];

    return nullptr;
}

juce::NormalisableRange<double> VelaGUI::rangeWithSkewOf (const juce::String& id, double start, double end) const
{
    // The knob keeps its parameter's skew, so its feel does not change with the range.
    double skew = 1.0;

    // A missing or unranged parameter leaves a linear skew of 1. Example: a parameter with skew
    // 0.3, asked for 20 to 20000, gives a range over 20 to 20000 that still has skew 0.3.
    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (id)))
        skew = parameter->getNormalisableRange().skew;

    return { start, end, 0.0, skew };
}

//==============================================================================
float VelaGUI::limiterLedOpacity (float reductionDb) noexcept
{
    // Clamped to 0 to 5 dB and then scaled. Example: 2.5 dB gives 0.5; a negative reduction gives
    // 0; anything above 5 dB gives 1.
    return juce::jlimit (0.0f, 5.0f, reductionDb) / 5.0f;
}

int VelaGUI::limiterLedLevel (float reductionDb) noexcept
{
    // Example: 2.5 dB gives 0.5 * 64 = 32. Levels run from 0 to 64, so a change smaller than about
    // 0.04 dB can leave the level the same.
    return juce::roundToInt (limiterLedOpacity (reductionDb) * (float) limiterLedLevels);
}

void VelaGUI::saveCurrentPluginWindowSize()
{
    processor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pEXTRATree);
    processor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pEXTRATree);
}

int VelaGUI::refreshIndicators()
{
    // One reading of the processor serves every ring.
    const auto inputs = LedCircleComponent::readInputs (processor);
    // The LED is repainted only while this check passes.
    const LedCircleComponent::OnScreen onScreen (*this);
    int repainted = 0;

    for (auto* ring : rings)
        if (ring->refresh (inputs, onScreen))
        {
            ++repainted;

            // The drive ring's box reaches a few rows into the LED's: the LED is drawn whole
            // with it, so that a partial draw is never taken for the LED's last drawn level.
            if (ring == rings[PanelInterlocks::driveRing])
                drawnLedLevel = -1;
        }

    // A drawnLedLevel of -1 never equals a real level, so it always forces the LED to be drawn
    // again.
    if (limiterLedLevel (processor.getTelemetry().getLimiterMeterValue()) != drawnLedLevel && onScreen())
    {
        repaint (limiterLedBounds);
        ++repainted;
    }

    return repainted;
}

//==============================================================================
void VelaGUI::paint (juce::Graphics& g)
{
    // Most paints are for a ring or a knob elsewhere on the panel: only one that reaches the
    // LED draws it and counts as its last drawn level.
    if (! g.clipRegionIntersects (limiterLedBounds))
        return;

    const float reduction = processor.getTelemetry().getLimiterMeterValue();
    // Recording the drawn level stops refreshIndicators from asking for the same level again.
    drawnLedLevel = limiterLedLevel (reduction);

    const auto box = limiterLedBounds.toFloat();
    // The unlit frame is drawn fully, then the lit frame over it at the reduction's opacity.
    // Example: 2.5 dB shows the lit frame at half strength.
    limiterLed.draw (g, 0, box);
    g.setOpacity (limiterLedOpacity (reduction));
    limiterLed.draw (g, 1, box);
}

void VelaGUI::resized()
{
    const int W = getWidth(), H = getHeight();
    auto boxOf = [W, H] (const Place& p) {
        return p.topLeft ? GuiLayout::topLeftBox (p.x, p.y, p.w, p.h, W, H)
                         : GuiLayout::centredBox (p.x, p.y, p.w, p.h, W, H);
    };

    for (int i = 0; i < knobs.size(); ++i)
    {
        const auto box = boxOf (knobPlaces.getReference (i));
        auto* s = knobs[i];
        lookOfKnob[i]->setLookSize (box.getWidth(), box.getHeight());
        s->setBounds (box);
        // Example: dragWidths 2 with a box 60 px wide gives 120 px; jmax keeps the value at least
        // 1 for a box of zero width.
        s->setMouseDragSensitivity (juce::jmax (1, (int) (knobPlaces.getReference (i).dragWidths * (float) box.getWidth())));
        s->resized();   // re-run the look's layout with the new look size
    }

    // The knob bounds just changed, so the overlay is placed again with the state it last had.
    applySteppedOverlay (steppedOverlayShown);

    for (int i = 0; i < buttons.size(); ++i)
    {
        // infoDumpToggle gets no bounds here.
        if (buttons[i] == infoDumpToggle)
            continue;

        const auto box = boxOf (buttonPlaces.getReference (i));
        buttons[i]->setBounds (box);

        if (auto* look = lookOfButton[i])
        {
            look->setDrawSize (box.getWidth(), box.getHeight());

            // Only presses in the tab's lower-right triangle count.
            if (buttons[i] == windowSizeButton)
                look->setDiagonalThreshold (0.5f * (float) (box.getWidth() + box.getHeight()));
        }
    }

    for (int i = 0; i < labelHotspots.size(); ++i)
    {
        labelHotspots[i]->setBounds (boxOf (hotspots.getReference (i).place));
        // An alpha of zero hides the hotspot but still lets it take clicks.
        labelHotspots[i]->setAlpha (0.0f);
    }

    // The LED's top-left corner is fixed at (427.5, 225) on the base canvas, with a size of 23 by
    // 23, and is scaled to the current size.
    limiterLedBounds = GuiLayout::topLeftBox (427.5f, 225.0f, 23.0f, 23.0f, W, H);

    for (int i = 0; i < rings.size(); ++i)
    {
        const auto box = boxOf (ringPlaces.getReference (i));
        auto* ring = rings[i];
        ring->setBounds (box);
        ring->ringWidth = box.getWidth();
        ring->ringHeight = box.getHeight();
        // The ring keeps its own copy of the new size and is flagged to take it up.
        ring->sizeChanged = 1;
    }
}
