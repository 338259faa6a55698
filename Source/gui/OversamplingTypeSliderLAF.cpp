/*
 * Shows the oversampling-type selector as one of three images and steps its value on a click.
 * attachTo stores the slider and listens to its mouse; a press followed by a release calls
 * advance, which sets the next type, wrapping within numberOfTypes, as one host gesture. Until
 * attachTo is called, advance does nothing.
 */
#include "OversamplingTypeSliderLAF.h"

OversamplingTypeSliderLAF::OversamplingTypeSliderLAF()
{
    images[0].setStrip ("os_type_vintage");
    images[1].setStrip ("os_type_intel");
    images[2].setStrip ("os_type_hd");
}

OversamplingTypeSliderLAF::~OversamplingTypeSliderLAF() = default;

void OversamplingTypeSliderLAF::attachTo (juce::Slider& s)
{
    slider = &s;
    s.addMouseListener (this, false);
}

void OversamplingTypeSliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float,
                                                  float, float, juce::Slider& s)
{
    // Clamped to 0..2, so the array index stays in bounds whatever the slider holds.
    const int index = juce::jlimit (0, 2, juce::roundToInt (s.getValue()));
    images[index].draw (g, 0, s.getLocalBounds().toFloat());
}

void OversamplingTypeSliderLAF::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
}

void OversamplingTypeSliderLAF::mouseUp (const juce::MouseEvent&)
{
    if (! pressed)
        return;

    pressed = false;
    advance();
}

void OversamplingTypeSliderLAF::advance()
{
    if (slider == nullptr)
        return;

    // For example, value 2 with 3 types wraps to 0, and value 1 with 2 types also wraps to 0.
    int next = juce::roundToInt (slider->getValue()) + 1;

    if (next >= numberOfTypes)
        next = 0;

    // One complete gesture, so the host records the click like a drag.
    const juce::Slider::ScopedDragNotification gesture (*slider);
    slider->setValue ((double) next, juce::sendNotificationSync);
    slider->repaint();
}
