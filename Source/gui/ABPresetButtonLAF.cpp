/*
 * Draws an A/B toggle from two art strips. The selector lights A or B from the button's toggle
 * state; the copy button picks gold or grey art for its direction and lights gold only while a
 * flash runs. requestFlash sets a flag that the next draw consumes to start a 100 ms timer, and
 * timerCallback clears the flash and repaints the last drawn button.
 */
#include "ABPresetButtonLAF.h"

ABPresetButtonLAF::ABPresetButtonLAF (int k) : kind (k)
{
    checkAndSetImages();
}

ABPresetButtonLAF::~ABPresetButtonLAF()
{
    // Stopping here keeps a pending flash callback from running on a destroyed object.
    stopTimer();
}

void ABPresetButtonLAF::setCopyDirection (int direction)
{
    copyIntoA = direction != 0 ? 1 : 0;
    checkAndSetImages();

    if (lastButton != nullptr)
        lastButton->repaint();
}

void ABPresetButtonLAF::checkAndSetImages()
{
    if (kind == selector)
    {
        onArt.setStrip ("ab_select_a");
        offArt.setStrip ("ab_select_b");
        return;
    }

    const juce::String target = copyIntoA != 0 ? "a" : "b";
    onArt.setStrip ("ab_copy_" + target + "_gold");
    offArt.setStrip ("ab_copy_" + target + "_grey");
}

void ABPresetButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    // Kept as a SafePointer so the timer and setCopyDirection can repaint it and skip a button
    // that was deleted.
    lastButton = &b;

    if (kind != selector && flashRequested)
    {
        flashRequested = false;
        flashOn = true;
        // The flash starts when the button is drawn, so its 100 ms count from when it is first
        // shown.
        startTimer (flashPeriodMs);
    }

    const bool lit = kind == selector ? b.getToggleState() : flashOn;
    (lit ? onArt : offArt).draw (g, 0, b.getLocalBounds().toFloat());
}

void ABPresetButtonLAF::timerCallback()
{
    stopTimer();
    flashOn = false;

    if (lastButton != nullptr)
        lastButton->repaint();
}
