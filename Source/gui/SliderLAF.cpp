#include "SliderLAF.h"

namespace LAFs
{
namespace
{
    KnobArtGeometry biasGeometry()
    {
        KnobArtGeometry g;
        g.frameCount = 140;
        g.artWidth = 1.0f;
        g.centreYDivisor = 0.0f;
        g.textWidth = 1.0f;
        g.textHeight = 0.4f;
        g.textCentreY = 0.8f;
        // "-36 dB" fits the 30-px knob's width at the label's 0.8 horizontal scale.
        g.labelFont = 0.36f;
        g.defaultWidth = 90.0f;
        g.defaultHeight = 90.0f;
        return g;
    }
} // namespace

SliderLAF::SliderLAF() : FilmstripKnobLAF (biasGeometry(), { "knob_small" })
{
    // The bias knob is a plain rotary knob: no hover label, no text box below, no editing.
    plainKnob = true;
}

juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
{
    auto* label = FilmstripKnobLAF::createSliderTextBox (s);
    label->setFont (label->getFont().withHorizontalScale (0.8f));
    label->setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha (0.6f));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black.withAlpha (0.7f));
    return label;
}
} // namespace LAFs
