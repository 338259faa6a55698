#pragma once

#include "ArtFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Look of the oversampling-type selector: shows the art of the current type and steps to
    the next type, wrapping, each time the mouse is released over it. */
class OversamplingTypeSliderLAF : public juce::LookAndFeel_V4,
                                  public juce::MouseListener
{
public:
    OversamplingTypeSliderLAF();
    ~OversamplingTypeSliderLAF() override;

    /** How many types can be chosen: 3, or 2 at rates where the highest is unavailable. */
    void setNumberOfTypes (int count) noexcept { numberOfTypes = juce::jlimit (1, 3, count); }
    int getNumberOfTypes() const noexcept { return numberOfTypes; }

    /** Starts listening to the selector's mouse (the editor calls it once). */
    void attachTo (juce::Slider&);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The step a release performs: the next type, wrapping to 0. */
    void advance();

private:
    ArtFrames images[3];   // one per type
    int numberOfTypes = 3;
    juce::Slider* slider = nullptr;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingTypeSliderLAF)
};
