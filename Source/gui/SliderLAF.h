#pragma once

#include "FilmstripKnobLAF.h"

namespace LAFs
{
/** A generic filmstrip knob (the bias knob): the small knob strip filling its box, with a
    compact value label across its lower part that always shows (white on black at 0.6 alpha,
    0.7 while editing). A plain rotary knob: no hover label, no text box below. */
class SliderLAF : public FilmstripKnobLAF
{
public:
    SliderLAF();

    juce::Label* createSliderTextBox (juce::Slider&) override;
};
} // namespace LAFs
