#include "OversamplingTypeSliderLAF.h"

#include "ArtLibrary.h"

OversamplingTypeSliderLAF::OversamplingTypeSliderLAF()
{
    images[0] = ArtLibrary::load ("os_type_vintage.png");
    images[1] = ArtLibrary::load ("os_type_intel.png");
    images[2] = ArtLibrary::load ("os_type_hd.png");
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
    const int index = juce::jlimit (0, 2, juce::roundToInt (s.getValue()));
    g.drawImage (images[index], s.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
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

    int next = juce::roundToInt (slider->getValue()) + 1;

    if (next >= numberOfTypes)
        next = 0;

    // One complete gesture, so the host records the click like a drag.
    const juce::Slider::ScopedDragNotification gesture (*slider);
    slider->setValue ((double) next, juce::sendNotificationSync);
    slider->repaint();
}
