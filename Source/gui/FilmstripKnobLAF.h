#pragma once

#include "ArtFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a knob look puts its art and its value label inside the knob's box. All figures
    are fractions of the box's width (w) or height (h). */
struct KnobArtGeometry
{
    int frameCount = 180;
    float artWidth = 1.0f;          ///< drawn width of the art, times w
    float centreYDivisor = 2.4f;    ///< art centre at h / this; 0 centres the art in the whole box
    float textWidth = 0.45f, textHeight = 0.1f, textCentreY = 0.94f;
    float labelFont = 0.09f;        ///< value label font height, times h
    float textBoxHeight = 0.4f;     ///< height given to the slider's own text box, times h
    bool sliderAreaTopLeftQuarter = false;
    /** The value label lies on the knob's parent rather than in the knob, centred under it, so
        it may be wider than a small knob (textWidth above 1). */
    bool labelOnParent = false;
    float defaultWidth = 85.0f, defaultHeight = 84.0f;
};

/** The shared behaviour of the filmstrip knob looks: draws one frame of a vertical strip
    (drawn on demand at the scale in use, see ArtFrames), shows the value label while the knob is touched, and switches the knob into a fine
    (velocity) drag on Ctrl + left drag or any right drag. */
class FilmstripKnobLAF : public juce::Component,
                         public juce::LookAndFeel_V4,
                         public juce::Timer,
                         public juce::Label::Listener
{
public:
    /** The geometry and the art's strip names, one per variant (see art::allStrips). */
    FilmstripKnobLAF (KnobArtGeometry, juce::StringArray variantStrips);
    ~FilmstripKnobLAF() override;

    /** Selects the art variant (an index into the variant strips); frames are drawn anew. */
    void setVariant (int variant);

    /** Shows the value label at all times, as the knob's readout, instead of only while the
        knob is touched. Transparent knobs (the stepped overlays) still never show one. */
    void setValueAlwaysShown (bool shouldShow);
    bool isValueAlwaysShown() const noexcept { return valueAlwaysShown; }

    /** The box the panel gave the knob, in current pixels. */
    void setLookSize (double width, double height);
    double getLookWidth() const noexcept { return lookWidth; }
    double getLookHeight() const noexcept { return lookHeight; }

    /** The frame that a proportional knob position shows. */
    int frameIndexFor (double proportion) const noexcept;
    int getNumFrames() const noexcept { return frames.getNumFrames(); }

    /** The frames of the variant in use. */
    const ArtFrames& getArtFrames() const noexcept { return frames; }
    int getLastDrawnFrame() const noexcept { return lastDrawnFrame; }

    /** The value label the look created for its slider (may be null before the first draw). */
    juce::Label* getValueLabel() const noexcept { return valueLabel; }

    //==============================================================================
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    /** The slide switches are linear sliders: the same frames as a rotary knob. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void timerCallback() override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}

protected:
    const KnobArtGeometry geometry;

    /** A plain rotary knob: its value label always shows where the layout puts it, never
        fades in on hover, and is not edited by double-click; the slider's text box position is
        left as it is. Set by a subclass's constructor. */
    bool plainKnob = false;

    /** Whether the knob has a value label at all. The slide switches have none: their printed
        legends name the positions, and a label would cover them. Set by a subclass's constructor. */
    bool hasValueLabel = true;

private:
    void configureSlider (juce::Slider&);
    void fitLabelFont (juce::Slider&);
    juce::Label* labelOf (juce::Slider&) const;
    void liftLabelOntoParent (juce::Slider&);
    void useLegendFont();
    void adoptSlider (juce::Slider&);
    void noteHover();
    bool labelMayShow() const;

    juce::StringArray variantStrips;
    ArtFrames frames;
    juce::Label* valueLabel = nullptr;
    juce::Slider* slider = nullptr;
    juce::Array<juce::Slider*> configuredSliders;   // compared only, never dereferenced
    int hoverCount = 0, lastHoverCount = -1, fadeTicks = 0;
    bool fading = false;
    bool valueAlwaysShown = false;
    int firstDraw = 1;
    int lastDrawnFrame = -1;
    double lookWidth, lookHeight;
    float fontHeight = 8.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripKnobLAF)
};
