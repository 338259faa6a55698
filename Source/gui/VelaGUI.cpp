#include "VelaGUI.h"

#include "GuiLayout.h"
#include "PanelInterlocks.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

using vela::ParamIndex;

//==============================================================================
VelaGUI::VelaGUI (VelaProcessor& p)
    : processor (p), state (p.getValueTreeState())
{
    buildKnobs();
    buildButtons();
    buildHotspots();
    buildRings();

    setSize ((int) baseWidth, (int) baseHeight);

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
    initialiseSteppedKnob (*hpfSteppedKnob, true);
    initialiseSteppedKnob (*lpfSteppedKnob, false);
    applySteppedOverlay (isSteppedModeOn());

    for (const auto& id : { VelaProcessor::paramOnOffToggle, VelaProcessor::pHpfAvtBtn, VelaProcessor::paramRangeInOutOneSlider,
                            VelaProcessor::paramRangeInOutTwoSlider, VelaProcessor::paramHighcutOnOffButton,
                            VelaProcessor::paramRangeOneOnOffButton, VelaProcessor::paramRangeTwoOnOffButton })
        handleButton (&button (id), false);

    checkSallenKey();
}

VelaGUI::~VelaGUI()
{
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
    const int index = knobIDs.indexOf (id);
    return index >= 0 ? knobs[index] : nullptr;
}

juce::ToggleButton* VelaGUI::getButton (const juce::String& id) const
{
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

    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (id)))
        skew = parameter->getNormalisableRange().skew;

    return { start, end, 0.0, skew };
}

//==============================================================================
float VelaGUI::limiterLedOpacity (float reductionDb) noexcept
{
    return juce::jlimit (0.0f, 5.0f, reductionDb) / 5.0f;
}

int VelaGUI::limiterLedLevel (float reductionDb) noexcept
{
    return juce::roundToInt (limiterLedOpacity (reductionDb) * (float) limiterLedLevels);
}

void VelaGUI::initialiseSteppedKnob (juce::Slider& s, bool isHpf)
{
    // The overlay keeps its own parameter's stored step; it moves only under the user's hand.
    s.setNormalisableRange (isHpf ? juce::NormalisableRange<double> (0.0, 10.0, 1.0)
                                  : juce::NormalisableRange<double> (1.0, 11.0, 1.0));
    s.setAlpha (0.0f);
    s.setPopupDisplayEnabled (false, false, nullptr);
}

bool VelaGUI::isSteppedModeOn() const noexcept
{
    return state.getRawParameterValue (VelaProcessor::paramSteppedButton)->load() != 0.0f;
}

void VelaGUI::applySteppedOverlay (bool steppedModeOn)
{
    steppedOverlayShown = steppedModeOn;

    for (auto* overlay : { hpfSteppedKnob, lpfSteppedKnob })
    {
        overlay->setVisible (steppedModeOn);
        overlay->setAlpha (0.0f);
    }

    const int index = knobs.indexOf (lpfKnob);
    lpfKnob->setMouseDragSensitivity (PanelInterlocks::lpfDragSensitivity (steppedModeOn, knobPlaces.getReference (index).dragWidths,
                                                                           lpfKnob->getWidth()));
}

void VelaGUI::setAsGesture (juce::Slider& s, double value)
{
    // A complete gesture, as a drag would make it: the host sees begin, value and end.
    const juce::Slider::ScopedDragNotification gesture (s);
    s.setValue (value, juce::sendNotificationSync);
}

void VelaGUI::snapFrequencyToStep (const juce::Slider& steppedKnob)
{
    const int step = juce::roundToInt (steppedKnob.getValue());

    if (&steppedKnob == hpfSteppedKnob)
    {
        if (const auto hz = PanelInterlocks::hpfFrequencyOfStep (step))
            setAsGesture (*hpfKnob, *hz);
    }
    else
    {
        updateLpfLimit (true);

        if (const auto hz = PanelInterlocks::lpfFrequencyOfStep (step, processor.getLpfRangeEnd()))
            setAsGesture (*lpfKnob, *hz);
    }
}

void VelaGUI::enterSteppedMode()
{
    setAsGesture (*hpfSteppedKnob, PanelInterlocks::hpfStepFor ((float) hpfKnob->getValue()));
    snapFrequencyToStep (*hpfSteppedKnob);
    setAsGesture (*lpfSteppedKnob, PanelInterlocks::lpfStepFor ((float) lpfKnob->getValue()));
    snapFrequencyToStep (*lpfSteppedKnob);
}

void VelaGUI::updateLpfLimit (bool clampStoredValue)
{
    auto* parameter = state.getParameter (VelaProcessor::paramHighCutoff);
    const auto limit = PanelInterlocks::lpfLimitFor (parameter->convertFrom0to1 (parameter->getValue()),
                                                     processor.getLpfRangeEnd(), clampStoredValue);

    if (limit.clampStoredTo.has_value())
    {
        // Written to the parameter, not the knob: the knob may already stand at the limit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *limit.clampStoredTo));
        parameter->endChangeGesture();
    }

    lpfKnob->setNormalisableRange (rangeWithSkewOf (VelaProcessor::paramHighCutoff, limit.range.start, limit.range.end));
    lpfKnob->setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
    lpfKnob->setDoubleClickReturnValue (true, limit.doubleClickValue);
}

void VelaGUI::applyDecadeRange (int which, bool convertFrequency)
{
    const bool first = which == 1;
    auto& rangeKnob = knob (first ? VelaProcessor::paramRangeOneState : VelaProcessor::paramRangeTwoState);
    auto& frequencyKnob = knob (first ? VelaProcessor::paramNotchPeakOne : VelaProcessor::paramNotchPeakTwo);
    const auto& frequencyID = first ? VelaProcessor::paramNotchPeakOne : VelaProcessor::paramNotchPeakTwo;
    const auto stored = (double) state.getRawParameterValue (frequencyID)->load();

    if (! button (first ? VelaProcessor::paramRangeOneOnOffButton : VelaProcessor::paramRangeTwoOnOffButton).getToggleState())
        return;

    const float current = processor.getParameterValue (first ? ParamIndex::paramNotchPeakOne : ParamIndex::paramNotchPeakTwo);
    const int position = juce::roundToInt (rangeKnob.getValue());
    const auto range = PanelInterlocks::decadeRange (true, position);
    frequencyKnob.setNormalisableRange (rangeWithSkewOf (frequencyID, range.start, range.end));

    // Only the user's own move of the range carries the frequency into the new decade; a
    // pushed range (restore, preset, host) leaves the stored frequency as it is.
    if (convertFrequency)
        setAsGesture (frequencyKnob, PanelInterlocks::frequencyInDecade (current, position));
    else
        frequencyKnob.setValue (stored, juce::dontSendNotification);
}

void VelaGUI::checkSallenKey()
{
    const int on = button (VelaProcessor::pLpfTypeBtn).getToggleState() ? 1 : 0;

    if (on == lastSallenKeyState)
        return;

    const auto look = PanelInterlocks::lpfSlopeKnobFor (on != 0);
    auto& slope = knob (VelaProcessor::paramHighcutFilterSlopeSlider);
    slope.setEnabled (look.enabled);
    slope.setAlpha (look.alpha);
    lastSallenKeyState = on;
}

void VelaGUI::saveCurrentPluginWindowSize()
{
    processor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pEXTRATree);
    processor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pEXTRATree);
}

//==============================================================================
void VelaGUI::sliderValueChanged (juce::Slider* s)
{
    if (s == hpfSteppedKnob || s == lpfSteppedKnob)
    {
        if (isInUserGesture (s) && isSteppedModeOn())
            snapFrequencyToStep (*s);
    }
    else if (s == getKnob (VelaProcessor::paramRangeOneState))
    {
        applyDecadeRange (1, isInUserGesture (s));
    }
    else if (s == getKnob (VelaProcessor::paramRangeTwoState))
    {
        applyDecadeRange (2, isInUserGesture (s));
    }
}

void VelaGUI::sliderDragStarted (juce::Slider* s)
{
    slidersInGesture.add (s);
}

void VelaGUI::sliderDragEnded (juce::Slider* s)
{
    slidersInGesture.removeFirstMatchingValue (s);
}

void VelaGUI::updateFilterRing (juce::Button* b)
{
    const bool powered = button (VelaProcessor::paramOnOffToggle).getToggleState();
    const int active = PanelInterlocks::isRingLit (powered, b->getToggleState()) ? 1 : 0;

    int ring = -1;

    if (b == getButton (VelaProcessor::pHpfAvtBtn))                    ring = 0;
    else if (b == getButton (VelaProcessor::paramHighcutOnOffButton))  ring = 1;
    else if (b == getButton (VelaProcessor::paramRangeInOutOneSlider)) ring = 2;
    else if (b == getButton (VelaProcessor::paramRangeInOutTwoSlider)) ring = 3;

    // Drawn whole now: a partial repaint before the next tick would record the new frame as drawn.
    if (ring >= 0 && rings[ring]->ringActive != active)
    {
        rings[ring]->ringActive = active;
        rings[ring]->repaint();
    }
}

void VelaGUI::setPower (bool on)
{
    using P = VelaProcessor;

    for (const auto& id : { P::paramRangeOneOnOffButton, P::paramRangeTwoOnOffButton, P::paramOverDriveButton,
                            P::paramEnvOneOnOffButton, P::paramEnvTwoOnOffButton, P::paramHighcutOnOffButton,
                            P::pHpfAvtBtn, P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider })
        getButtonLook (button (id))->disableButtonImage (PanelInterlocks::disabledArtFor (on));

    const auto lit = PanelInterlocks::litRings (on, { button (P::pHpfAvtBtn).getToggleState(), button (P::paramHighcutOnOffButton).getToggleState(),
                                                      button (P::paramRangeInOutOneSlider).getToggleState(),
                                                      button (P::paramRangeInOutTwoSlider).getToggleState() });

    for (int i = 0; i < rings.size(); ++i)
        rings[i]->ringActive = lit[(size_t) i] ? 1 : 0;

    if (! on)
    {
        knob (P::paramNotchPeakOneState).repaint();
        knob (P::paramNotchPeakTwoState).repaint();
    }

    // The indicators' art and the rings change together.
    repaint();
}

void VelaGUI::buttonClicked (juce::Button* b)
{
    const auto* attachment = buttonAttachments[buttons.indexOf (dynamic_cast<juce::ToggleButton*> (b))];
    handleButton (b, attachment == nullptr || ! attachment->isApplyingParameterValue());
}

void VelaGUI::handleButton (juce::Button* b, bool fromUser)
{
    using P = VelaProcessor;

    if (b == getButton (P::paramOnOffToggle))
    {
        setPower (b->getToggleState());
    }
    else if (b == getButton (P::pHpfAvtBtn) || b == getButton (P::paramHighcutOnOffButton)
             || b == getButton (P::paramRangeInOutOneSlider) || b == getButton (P::paramRangeInOutTwoSlider))
    {
        updateFilterRing (b);
    }
    else if (b == getButton (P::paramRangeOneOnOffButton) || b == getButton (P::paramRangeTwoOnOffButton))
    {
        const bool first = b == getButton (P::paramRangeOneOnOffButton);
        const auto& frequencyID = first ? P::paramNotchPeakOne : P::paramNotchPeakTwo;

        if (b->getToggleState())
        {
            applyDecadeRange (first ? 1 : 2, fromUser);
        }
        else
        {
            const auto full = PanelInterlocks::decadeRange (false, 0);
            auto& frequency = knob (frequencyID);
            frequency.setNormalisableRange (rangeWithSkewOf (frequencyID, full.start, full.end));
            frequency.setValue (state.getRawParameterValue (frequencyID)->load(), juce::dontSendNotification);
        }
    }
    else if (b == windowSizeButton)
    {
        if (auto* look = getButtonLook (*b); look != nullptr && look->isPressIgnored())
            return;

        saveCurrentPluginWindowSize();
        processor.infoDumpToggleRequest = true;
    }
    else if (const int index = labelHotspots.indexOf (dynamic_cast<juce::TextButton*> (b)); index >= 0)
    {
        const auto& h = hotspots.getReference (index);

        if (h.click != nullptr)
            h.click->triggerClick();
        else if (h.slider != nullptr && h.async)
            h.slider->setValue (h.value, juce::sendNotificationAsync);
        else if (h.slider != nullptr)
            setAsGesture (*h.slider, h.value);
    }
}

int VelaGUI::refreshIndicators()
{
    // One reading of the processor serves every ring.
    const auto inputs = LedCircleComponent::readInputs (processor);
    int repainted = 0;

    for (auto* ring : rings)
        if (ring->refresh (inputs))
        {
            ++repainted;

            // The drive ring's box reaches a few rows into the LED's: the LED is drawn whole
            // with it, so that a partial draw is never taken for the LED's last drawn level.
            if (ring == rings[PanelInterlocks::driveRing])
                drawnLedLevel = -1;
        }

    if (isShowing() && limiterLedLevel (processor.getTelemetry().getLimiterMeterValue()) != drawnLedLevel)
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
    drawnLedLevel = limiterLedLevel (reduction);

    const auto box = limiterLedBounds.toFloat();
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
        s->setMouseDragSensitivity (juce::jmax (1, (int) (knobPlaces.getReference (i).dragWidths * (float) box.getWidth())));
        s->resized();   // re-run the look's layout with the new look size
    }

    applySteppedOverlay (steppedOverlayShown);

    for (int i = 0; i < buttons.size(); ++i)
    {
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
        labelHotspots[i]->setAlpha (0.0f);
    }

    limiterLedBounds = GuiLayout::topLeftBox (427.5f, 225.0f, 23.0f, 23.0f, W, H);

    for (int i = 0; i < rings.size(); ++i)
    {
        const auto box = boxOf (ringPlaces.getReference (i));
        auto* ring = rings[i];
        ring->setBounds (box);
        ring->ringWidth = box.getWidth();
        ring->ringHeight = box.getHeight();
        ring->sizeChanged = 1;
    }
}
