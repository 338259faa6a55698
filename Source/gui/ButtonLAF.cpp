/*
 * Draws toggle buttons from two-frame art strips and adds momentary and corner-tab press handling.
 * Painting a button registers the look as that button's mouse and click listener, so the mouse
 * handlers act only after a paint. A press below the diagonal threshold is marked pending, and the
 * toggle it causes is reverted in buttonClicked. Any other release of a momentary button starts
 * timer 0, which switches the button off after momentaryPeriodMs.
 */
#include "ButtonLAF.h"

namespace LAFs
{
// Maps each button type to its strip name; a value outside the enumerators falls through to an
// empty name.
juce::String artStripFor (ButtonTypes type)
{
    switch (type)
    {
        case ButtonTypes::panelPower:        return "button_panel_power";
        case ButtonTypes::topBarPower:       return "button_top_power";
        case ButtonTypes::overdrive:         return "button_overdrive";
        case ButtonTypes::ledBlue:           return "led_blue";
        case ButtonTypes::ledGreen:          return "led_green";
        case ButtonTypes::ledPurple:         return "led_purple";
        case ButtonTypes::ledRed:            return "led_red";
        case ButtonTypes::phaseWet:          return "button_phase_wet";
        case ButtonTypes::phaseDry:          return "button_phase_dry";
        case ButtonTypes::sidechain:         return "button_sidechain";
        case ButtonTypes::stepped:           return "button_stepped";
        case ButtonTypes::menu:              return "button_menu";
        case ButtonTypes::test:              return "button_test";
        case ButtonTypes::notchBpfLabel:     return "label_notch_bpf";
        case ButtonTypes::notchBpfLabelWide: return "label_notch_bpf_wide";
        case ButtonTypes::altLpfLabel:       return "label_alt_lpf";
        case ButtonTypes::hyperdriveLabel:   return "label_hyperdrive";
        case ButtonTypes::mu:                return "button_mu";
        case ButtonTypes::oversampling:      return "button_oversampling";
        case ButtonTypes::delayPosition:     return "button_delay_position";
        case ButtonTypes::sizeTab:           return "tab_size";
    }

    return {};
}

ButtonLAF::ButtonLAF (ButtonTypes t, bool isMomentary)
    : type (t), momentary (isMomentary), art (artStripFor (t))
{
    // The strip must hold exactly two frames, off then on.
    jassert (art.getNumFrames() == 2);
}

// The owner destroys its buttons before their looks, so the button is not touched here.
ButtonLAF::~ButtonLAF()
{
    stopTimer (0);
}

void ButtonLAF::disableButtonImage (int mode)
{
    // Any other mode, such as -1, keeps the current setting but still repaints.
    if (mode == 0 || mode == 1)
        disabled = (mode == 1);

    if (button != nullptr)
        button->repaint();
}

void ButtonLAF::setDrawSize (int width, int height)
{
    drawWidth = width;
    drawHeight = height;
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    // Repaints of the same button skip this, so its listeners are added once.
    if (button != &b)
    {
        button = &b;
        b.addMouseListener (this, false);
        b.addListener (this);
    }

    // A disabled image shows the off frame even while the button is toggled on.
    const bool showOn = b.getToggleState() && ! disabled;
    lastDrawnFrame = showOn ? 1 : 0;

    // A draw size of 0 means the button's own size; a 40 x 20 button drawn at 30 x 10 gets the box
    // (5, 5, 30, 10).
    const int w = drawWidth > 0 ? drawWidth : b.getWidth();
    const int h = drawHeight > 0 ? drawHeight : b.getHeight();
    const auto box = b.getLocalBounds().toFloat().withSizeKeepingCentre ((float) w, (float) h);
    art.draw (g, lastDrawnFrame, box);
}

void ButtonLAF::mouseDown (const juce::MouseEvent& e)
{
    mouseIsDown = true;
    mousePosition = e.getPosition();

    // With a threshold of 20, a press at (8, 5) sums to 13 and is ignored, while one at (15, 10)
    // sums to 25 and counts.
    if (momentary && diagonalThreshold > 0.0f && (float) (mousePosition.x + mousePosition.y) < diagonalThreshold)
        pending = true;
}

void ButtonLAF::buttonClicked (juce::Button* b)
{
    // A press outside the tab's triangle: undo the toggle it caused.
    if (pending && b != nullptr)
        b->setToggleState (! b->getToggleState(), juce::dontSendNotification);
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;

    if (! momentary)
        return;

    if (pending)
    {
        // An ignored press clears its mark here and does not start the turn-off timer.
        pending = false;
        return;
    }

    // Each release restarts the 300 ms wait.
    startTimer (0, momentaryPeriodMs);
}

void ButtonLAF::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    stopTimer (0);

    // No button listeners are notified when a momentary button turns itself off.
    if (button != nullptr)
        button->setToggleState (false, juce::dontSendNotification);
}
} // namespace LAFs
