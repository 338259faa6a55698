#pragma once

#include "FilmstripKnobLAF.h"

namespace LAFs
{
/** A generic filmstrip knob (the bias knob): the small knob strip filling its box, with a
    compact value label across its lower part. */
class SliderLAF : public FilmstripKnobLAF
{
public:
    SliderLAF();

    juce::Label* createSliderTextBox (juce::Slider&) override;
};
} // namespace LAFs
