/*
 * Keeps the panel's linked controls consistent when the user or the host moves them. It covers the
 * stepped overlays and the LPF limit, the decade ranges of the notch/peak knobs, the LPF slope
 * knob under the alternative LPF, and the power switch's art and rings. PanelInterlocks supplies
 * the numbers, and this code writes them into knobs, parameters and rings. A slider's drag start
 * and end add it to and remove it from slidersInGesture, which sliderValueChanged uses to tell the
 * user's moves from pushed values; setAsGesture passes the same path. For buttons, buttonClicked
 * asks the attachment whether it is writing the value.
 */
#include "VelaGUI.h"

#include "PanelInterlocks.h"
#include "plugin/VelaProcessor.h"

// The panel answering its controls: the interlocks (stepped overlays, the LPF's limit, decade
// ranges, the alternative LPF, the power switch) applied with what PanelInterlocks decides,
// inside the user's gestures, and the clicks on the size tab and the label hotspots.

using vela::ParamIndex;

//==============================================================================
void VelaGUI::initialiseSteppedKnob (juce::Slider& s, bool isHpf)
{
    // The overlay keeps its own parameter's stored step; it moves only under the user's hand.
    s.setNormalisableRange (isHpf ? juce::NormalisableRange<double> (0.0, 10.0, 1.0)
                                  : juce::NormalisableRange<double> (1.0, 11.0, 1.0));
    // HPF steps run 0 to 10 and LPF steps 1 to 11, eleven each. The overlay is fully transparent
    // over its frequency knob and shows no value popup, so only the knob beneath is seen.
    s.setAlpha (0.0f);
    s.setPopupDisplayEnabled (false, false, nullptr);
}

bool VelaGUI::isSteppedModeOn() const noexcept
{
    // Any nonzero stored value counts as on; it is read from the raw atomic, not from the button.
    return state.getRawParameterValue (VelaProcessor::paramSteppedButton)->load() != 0.0f;
}

void VelaGUI::applySteppedOverlay (bool steppedModeOn)
{
    steppedOverlayShown = steppedModeOn;

    // Hidden overlays take no mouse, so outside stepped mode drags reach the frequency knob below.
    // Alpha is reset each time to keep the overlays unseen.
    for (auto* overlay : { hpfSteppedKnob, lpfSteppedKnob })
    {
        overlay->setVisible (steppedModeOn);
        overlay->setAlpha (0.0f);
    }

    // Uses the LPF row's dragWidths through its index in knobs, plus the knob's current width, so
    // the knob must already be laid out for the sensitivity to fit.
    const int index = knobs.indexOf (lpfKnob);
    lpfKnob->setMouseDragSensitivity (PanelInterlocks::lpfDragSensitivity (steppedModeOn, knobPlaces.getReference (index).dragWidths,
                                                                           lpfKnob->getWidth()));
}

void VelaGUI::setAsGesture (juce::Slider& s, double value)
{
    // A complete gesture, as a drag would make it: the host sees begin, value and end.
    const juce::Slider::ScopedDragNotification gesture (s);
    // Sent synchronously so the attachment and sliderValueChanged run while the gesture is open.
    // The gesture object calls the listeners' drag start and end, so sliderDragStarted lists the
    // slider in slidersInGesture meanwhile.
    s.setValue (value, juce::sendNotificationSync);
}

void VelaGUI::snapFrequencyToStep (const juce::Slider& steppedKnob)
{
    // The overlay's value rounded to a whole step, so 3.4 gives 3.
    const int step = juce::roundToInt (steppedKnob.getValue());

    if (&steppedKnob == hpfSteppedKnob)
    {
        // When no frequency belongs to the step, the knob stays where it is.
        if (const auto hz = PanelInterlocks::hpfFrequencyOfStep (step))
            setAsGesture (*hpfKnob, *hz);
    }
    else
    {
        // The LPF limit, with clamping of the stored value, is applied before the step's frequency
        // so the step maps within the current range end.
        updateLpfLimit (true);

        if (const auto hz = PanelInterlocks::lpfFrequencyOfStep (step, processor.getLpfRangeEnd()))
            setAsGesture (*lpfKnob, *hz);
    }
}

void VelaGUI::enterSteppedMode()
{
    // Each overlay first takes the step nearest its knob's frequency, then the knob snaps to that
    // step's frequency, HPF before LPF.
    setAsGesture (*hpfSteppedKnob, PanelInterlocks::hpfStepFor ((float) hpfKnob->getValue()));
    snapFrequencyToStep (*hpfSteppedKnob);
    setAsGesture (*lpfSteppedKnob, PanelInterlocks::lpfStepFor ((float) lpfKnob->getValue()));
    snapFrequencyToStep (*lpfSteppedKnob);
}

void VelaGUI::updateLpfLimit (bool clampStoredValue)
{
    auto* parameter = state.getParameter (VelaProcessor::paramHighCutoff);
    // Worked out from the stored LPF frequency in its real units, the processor's range end, and
    // whether the stored value may be clamped.
    const auto limit = PanelInterlocks::lpfLimitFor (parameter->convertFrom0to1 (parameter->getValue()),
                                                     processor.getLpfRangeEnd(), clampStoredValue);

    if (limit.clampStoredTo.has_value())
    {
        // Written to the parameter, not the knob: the knob may already stand at the limit.
        parameter->beginChangeGesture();
        // Converted to the parameter's 0 to 1 form; the begin and end calls around it make it one
        // host gesture.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *limit.clampStoredTo));
        parameter->endChangeGesture();
    }

    // The knob's range is rebuilt with the parameter's own skew between the limit's ends. The knob
    // is then given the stored value again without notification, since changing the range can move
    // it.
    lpfKnob->setNormalisableRange (rangeWithSkewOf (VelaProcessor::paramHighCutoff, limit.range.start, limit.range.end));
    lpfKnob->setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
    // The LPF knob gains its double-click value here, after buildKnobs turned it off for all
    // knobs.
    lpfKnob->setDoubleClickReturnValue (true, limit.doubleClickValue);
}

void VelaGUI::applyDecadeRange (int which, bool convertFrequency)
{
    const bool first = which == 1;
    auto& rangeKnob = knob (first ? VelaProcessor::paramRangeOneState : VelaProcessor::paramRangeTwoState);
    auto& frequencyKnob = knob (first ? VelaProcessor::paramNotchPeakOne : VelaProcessor::paramNotchPeakTwo);
    const auto& frequencyID = first ? VelaProcessor::paramNotchPeakOne : VelaProcessor::paramNotchPeakTwo;
    // Read first: the stored frequency is put back when the range move is not the user's.
    const auto stored = (double) state.getRawParameterValue (frequencyID)->load();

    // With the range switch off, the frequency knob keeps the full range set in handleButton.
    if (! button (first ? VelaProcessor::paramRangeOneOnOffButton : VelaProcessor::paramRangeTwoOnOffButton).getToggleState())
        return;

    // The processor's current frequency, which frequencyInDecade carries into the chosen decade.
    const float current = processor.getParameterValue (first ? ParamIndex::paramNotchPeakOne : ParamIndex::paramNotchPeakTwo);
    // The range switch's value rounded to a whole position.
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
    // Every tick: the button is looked up once, not by its ID each time.
    if (lpfTypeButton == nullptr)
        lpfTypeButton = &button (VelaProcessor::pLpfTypeBtn);

    // lastSallenKeyState holds the last applied state, so the slope knob is touched only when the
    // toggle changes.
    const int on = lpfTypeButton->getToggleState() ? 1 : 0;

    if (on == lastSallenKeyState)
        return;

    const auto look = PanelInterlocks::lpfSlopeKnobFor (on != 0);
    auto& slope = knob (VelaProcessor::paramHighcutFilterSlopeSlider);
    slope.setEnabled (look.enabled);
    slope.setAlpha (look.alpha);
    lastSallenKeyState = on;
}

//==============================================================================
void VelaGUI::sliderValueChanged (juce::Slider* s)
{
    // An overlay moves its frequency only under the user's hand and in stepped mode; a restored or
    // host-set step leaves the knob alone.
    if (s == hpfSteppedKnob || s == lpfSteppedKnob)
    {
        if (isInUserGesture (s) && isSteppedModeOn())
            snapFrequencyToStep (*s);
    }
    else if (s == getKnob (VelaProcessor::paramRangeOneState))
    {
        // Whether the range knob is in a gesture decides if the frequency is carried into the new
        // decade.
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
    // Removes one entry, so a slider added twice stays listed until its second end.
    slidersInGesture.removeFirstMatchingValue (s);
}

void VelaGUI::updateFilterRing (juce::Button* b)
{
    const bool powered = button (VelaProcessor::paramOnOffToggle).getToggleState();
    // A ring is lit from the power switch and the button's own state together.
    const int active = PanelInterlocks::isRingLit (powered, b->getToggleState()) ? 1 : 0;

    int ring = -1;

    // Indices follow the ring order built in buildRings; any other button leaves ring at -1 and
    // nothing changes.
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

    // Nine buttons get either the disabled or the normal art, as PanelInterlocks picks for the
    // power state.
    for (const auto& id : { P::paramRangeOneOnOffButton, P::paramRangeTwoOnOffButton, P::paramOverDriveButton,
                            P::paramEnvOneOnOffButton, P::paramEnvTwoOnOffButton, P::paramHighcutOnOffButton,
                            P::pHpfAvtBtn, P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider })
        getButtonLook (button (id))->disableButtonImage (PanelInterlocks::disabledArtFor (on));

    const auto lit = PanelInterlocks::litRings (on, { button (P::pHpfAvtBtn).getToggleState(), button (P::paramHighcutOnOffButton).getToggleState(),
                                                      button (P::paramRangeInOutOneSlider).getToggleState(),
                                                      button (P::paramRangeInOutTwoSlider).getToggleState() });

    // Each ring's flag is set from litRings; the full repaint below draws them all.
    for (int i = 0; i < rings.size(); ++i)
        rings[i]->ringActive = lit[(size_t) i] ? 1 : 0;

    if (! on)
    {
        // When power goes off, the two curve knobs are also repainted on their own.
        knob (P::paramNotchPeakOneState).repaint();
        knob (P::paramNotchPeakTwoState).repaint();
    }

    // The indicators' art and the rings change together.
    repaint();
}

void VelaGUI::buttonClicked (juce::Button* b)
{
    // Fetches the attachment at the button's index. A null one, as for the size tab, counts as a
    // user click, and fromUser is false only while an attachment writes a parameter value into the
    // button.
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

        // Switching a range on applies its decade, carrying the frequency over only when the click
        // was the user's.
        if (b->getToggleState())
        {
            applyDecadeRange (first ? 1 : 2, fromUser);
        }
        else
        {
            // Switching it off restores the full range and the stored value, with no notification.
            const auto full = PanelInterlocks::decadeRange (false, 0);
            auto& frequency = knob (frequencyID);
            frequency.setNormalisableRange (rangeWithSkewOf (frequencyID, full.start, full.end));
            frequency.setValue (state.getRawParameterValue (frequencyID)->load(), juce::dontSendNotification);
        }
    }
    else if (b == windowSizeButton)
    {
        // The look can mark a press as one to ignore; in that case nothing is stored.
        if (auto* look = getButtonLook (*b); look != nullptr && look->isPressIgnored())
            return;

        saveCurrentPluginWindowSize();
        // Raises the processor's request flag after the size is stored.
        processor.infoDumpToggleRequest = true;
    }
    else if (const int index = labelHotspots.indexOf (dynamic_cast<juce::TextButton*> (b)); index >= 0)
    {
        // Indices in labelHotspots and hotspots match, because buildHotspots made one button per
        // hotspot in order.
        const auto& h = hotspots.getReference (index);

        // A click hotspot presses its button, an async one sets the value later without a gesture,
        // and the rest make a full gesture.
        if (h.click != nullptr)
            h.click->triggerClick();
        else if (h.slider != nullptr && h.async)
            h.slider->setValue (h.value, juce::sendNotificationAsync);
        else if (h.slider != nullptr)
            setAsGesture (*h.slider, h.value);
    }
}
