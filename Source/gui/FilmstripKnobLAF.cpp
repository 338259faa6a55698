/*
 * Draws a slider's value as one frame of a vertical art strip and manages the slider's value
 * label: its creation, placement, font, and showing and hiding. Every draw either configures a
 * slider the look has not seen before (text box style, drag parameters, label) or adopts one it
 * has, so a look shared by several sliders follows whichever is being drawn. Painting while
 * hovered, mouseEnter and mouseMove bump a hover counter and restart the timer. The timer keeps
 * the label up while the counter changes, the slider is pressed or its label is edited, and
 * otherwise hides the label after a count of fade ticks. mouseDown chooses the modifier that
 * switches a drag into velocity mode.
 */
#include "FilmstripKnobLAF.h"

#include "art/ArtKit.h"

#include <cmath>

namespace
{
    // After the last hover, the first quiet 250 ms tick starts the fade phase, and 60 further
    // ticks of 10 ms (about 600 ms) hide the label.
    constexpr int hoverPeriodMs = 250;
    constexpr int fadePeriodMs = 10;
    // Ticks of the fade phase after which the value label is hidden again.
    constexpr int fadeTicksUntilHidden = 60;

    void setFineDragParameters (juce::Slider& s, juce::ModifierKeys::Flags swapModifiers)
    {
        // Sensitivity 0.01, threshold 0 and offset 0.1; with key swapping allowed, the given
        // modifiers switch the drag into velocity mode.
        s.setVelocityModeParameters (0.01, 0, 0.1, true, swapModifiers);
    }
} // namespace

FilmstripKnobLAF::FilmstripKnobLAF (KnobArtGeometry g, juce::StringArray strips)
    : geometry (g), variantStrips (std::move (strips)),
      lookWidth (g.defaultWidth), lookHeight (g.defaultHeight)
{
    // Loads the first strip so frames exist before the first draw.
    setVariant (0);
}

// The owner destroys its sliders before their looks, so the slider is not touched here.
FilmstripKnobLAF::~FilmstripKnobLAF()
{
    // Stops the timer so its callback cannot run on a destroyed look.
    stopTimer();
}

void FilmstripKnobLAF::setVariant (int variant)
{
    // The index is clamped to the strips present: 5 with four strips selects the last, and -1
    // selects the first.
    frames.setStrip (variantStrips[juce::jlimit (0, variantStrips.size() - 1, variant)]);
    // The strip's frame count must match the geometry's.
    jassert (frames.getNumFrames() == geometry.frameCount);
}

void FilmstripKnobLAF::setValueAlwaysShown (bool shouldShow)
{
    valueAlwaysShown = shouldShow;

    // Without a label and slider yet, the setting is only stored; configureSlider and
    // createSliderTextBox apply it later.
    if (valueLabel != nullptr && slider != nullptr)
        valueLabel->setVisible (shouldShow && labelMayShow());
}

void FilmstripKnobLAF::setLookSize (double width, double height)
{
    lookWidth = width;
    lookHeight = height;
}

// The proportion is scaled to the last frame index and rounded: with 180 frames, 0.5 gives 89.5,
// which rounds to 90. Proportions outside 0 to 1 give indices that drawRotarySlider skips.
int FilmstripKnobLAF::frameIndexFor (double proportion) const noexcept
{
    // Halves round away from zero.
    return (int) std::lround (proportion * (double) (frames.getNumFrames() - 1));
}

//==============================================================================
void FilmstripKnobLAF::useLegendFont()
{
    // Keeps the label's current horizontal scale while switching it to the legend font.
    if (valueLabel != nullptr)
        valueLabel->setFont (art::legendFont (fontHeight).withHorizontalScale (valueLabel->getFont().getHorizontalScale()));
}

void FilmstripKnobLAF::configureSlider (juce::Slider& s)
{
    // Listening to child components as well lets hover and presses on the slider's own label
    // count.
    s.addMouseListener (this, true);
    // The list makes this configuration run once per slider; later draws only adopt it.
    configuredSliders.add (&s);

    if (plainKnob)
    {
        s.setTextBoxIsEditable (false);
        setFineDragParameters (s, juce::ModifierKeys::ctrlAltCommandModifiers);
        adoptSlider (s);
        useLegendFont();

        if (valueLabel != nullptr)
            valueLabel->setVisible (true);

        // Marks the first draw as done, so labels created from now on get the legend font at once.
        firstDraw = 0;
        return;
    }

    if (! hasValueLabel)
    {
        s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        setFineDragParameters (s, juce::ModifierKeys::ctrlAltCommandModifiers);
        slider = &s;
        firstDraw = 0;
        return;
    }

    // At the default 85 x 84 with textBoxHeight 0.4, the text box is 85 x 33 (33.6 truncated).
    const int boxWidth = (int) lookWidth;
    const int boxHeight = (int) (geometry.textBoxHeight * lookHeight);

    // Restyles only when something differs from what is wanted.
    if (s.getTextBoxPosition() != juce::Slider::TextBoxBelow || ! s.isTextBoxEditable()
        || s.getTextBoxWidth() != boxWidth || s.getTextBoxHeight() != boxHeight)
    {
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, boxHeight);
        s.setTextBoxIsEditable (true);
    }

    setFineDragParameters (s, juce::ModifierKeys::ctrlAltCommandModifiers);
    adoptSlider (s);
    useLegendFont();

    if (valueLabel != nullptr)
    {
        // White text on black at 0x99 alpha (60 %), and a solid black background while editing.
        valueLabel->setColour (juce::Label::textColourId, juce::Colours::white);
        valueLabel->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
        valueLabel->setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        valueLabel->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
        valueLabel->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        valueLabel->setVisible (valueAlwaysShown && labelMayShow());
    }

    firstDraw = 0;
}

juce::Label* FilmstripKnobLAF::labelOf (juce::Slider& s) const
{
    // A label still inside the slider is found among its children; once lifted onto the parent it
    // no longer is.
    for (auto* child : s.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    // A label lifted onto the panel belongs to the one knob this look draws.
    return geometry.labelOnParent && slider == &s ? valueLabel : nullptr;
}

void FilmstripKnobLAF::liftLabelOntoParent (juce::Slider& s)
{
    auto* parent = s.getParentComponent();

    // Lifting happens at most once: after it, the label's parent is no longer the slider.
    if (! geometry.labelOnParent || valueLabel == nullptr || parent == nullptr || valueLabel->getParentComponent() != &s)
        return;

    // The slider still owns it (and deletes it, which takes it off the parent).
    parent->addChildComponent (valueLabel);
    // Re-running the layout lets getSliderLayout shift the text box into the parent's coordinates.
    s.resized();
}

void FilmstripKnobLAF::adoptSlider (juce::Slider& s)
{
    // Two knobs may share this look: follow the one being drawn and its own label.
    slider = &s;

    if (auto* label = labelOf (s))
        valueLabel = label;

    liftLabelOntoParent (s);

    // A double-click edits the value as text; a single click stays a knob gesture.
    if (valueLabel != nullptr && s.isTextBoxEditable())
        valueLabel->setEditable (false, true, false);
}

void FilmstripKnobLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float,
                                         float, float, juce::Slider& s)
{
    // The first draw of a slider configures it; a draw of a different, already configured slider
    // just switches the look's attention to it.
    if (! configuredSliders.contains (&s))
        configureSlider (s);
    else if (slider != &s)
        adoptSlider (s);

    // The proportion follows the slider's own range and skew, not the raw value.
    const int index = frameIndexFor (s.valueToProportionOfLength (s.getValue()));

    if (juce::isPositiveAndBelow (index, frames.getNumFrames()))
    {
        const auto frameSize = frames.getFrameSize();
        const float w = (float) lookWidth, h = (float) lookHeight;
        const float artWidth = geometry.artWidth * w;
        // The height follows the frame's aspect ratio; jmax keeps a zero-width frame from dividing
        // by zero.
        const float artHeight = artWidth * (float) frameSize.getHeight() / (float) juce::jmax (1, frameSize.getWidth());
        // For an 84 px box, a divisor of 2.4 puts the art's centre at y 35; a divisor of 0 centres
        // it at 42.
        const float centreY = geometry.centreYDivisor > 0.0f ? h / geometry.centreYDivisor : 0.5f * h;

        const juce::Rectangle<float> target ((w - artWidth) * 0.5f, centreY - artHeight * 0.5f, artWidth, artHeight);
        frames.draw (g, index, target);
        lastDrawnFrame = index;
    }

    // A repaint while hovered or dragged counts as hover, which keeps the label up during a drag.
    if (s.isMouseOverOrDragging (true) || (valueLabel != nullptr && valueLabel->isMouseOverOrDragging (true)))
        noteHover();
}

void FilmstripKnobLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& s)
{
    // Linear sliders ignore the track positions and draw their frame the same way as rotary ones.
    drawRotarySlider (g, x, y, width, height, 0.0f, 0.0f, 0.0f, s);
}

bool FilmstripKnobLAF::labelMayShow() const
{
    // Transparent overlays (the stepped knobs) never show a label.
    if (slider == nullptr || valueLabel == nullptr || slider->getAlpha() <= 0.9f)
        return false;

    // Any disabled ancestor of the label, the slider included, keeps it hidden.
    for (const juce::Component* c = valueLabel; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}

void FilmstripKnobLAF::noteHover()
{
    if (plainKnob)
        return;

    // The counter wraps from 100 to 0; the timer only checks whether it changed since the last
    // tick.
    hoverCount = hoverCount >= 100 ? 0 : hoverCount + 1;

    if (labelMayShow())
    {
        valueLabel->setVisible (true);
        valueLabel->setAlpha (1.0f);
        fading = false;
        fadeTicks = 0;
        // Each hover restarts the 250 ms wait and cancels a fade in progress.
        startTimer (hoverPeriodMs);
    }
}

void FilmstripKnobLAF::mouseEnter (const juce::MouseEvent&) { noteHover(); }
void FilmstripKnobLAF::mouseMove (const juce::MouseEvent&) { noteHover(); }

void FilmstripKnobLAF::timerCallback()
{
    if (plainKnob || slider == nullptr || valueLabel == nullptr)
    {
        stopTimer();
        return;
    }

    // Presses on child components count too.
    const bool pressed = slider->isMouseButtonDown (true) || valueLabel->isMouseButtonDown (true);
    const bool editing = valueLabel->isBeingEdited();

    // While the knob is still in use, the timer stays in the 250 ms hover phase.
    if (pressed || editing || hoverCount != lastHoverCount)
    {
        lastHoverCount = hoverCount;
        fading = false;
        fadeTicks = 0;
        startTimer (hoverPeriodMs);
        return;
    }

    // The first quiet tick switches to the 10 ms fade period.
    if (! fading)
    {
        fading = true;
        fadeTicks = 0;
        startTimer (fadePeriodMs);
        return;
    }

    if (++fadeTicks >= fadeTicksUntilHidden)
    {
        // Hides the label unless it is meant to show at all times and still may.
        valueLabel->setVisible (valueAlwaysShown && labelMayShow());
        fading = false;
        stopTimer();
    }
}

void FilmstripKnobLAF::mouseDown (const juce::MouseEvent& e)
{
    if (slider == nullptr)
        return;

    // Each press chooses the swap modifier again: a right press takes the right button itself, and
    // a left press needs Ctrl.
    if (e.mods.isRightButtonDown())
        setFineDragParameters (*slider, juce::ModifierKeys::rightButtonModifier);
    else if (e.mods.isLeftButtonDown())
        setFineDragParameters (*slider, juce::ModifierKeys::ctrlModifier);
}

//==============================================================================
void FilmstripKnobLAF::fitLabelFont (juce::Slider& s)
{
    // The value text is sized from the knob's current box: a window resized either way shows
    // its readouts as a window opened at that size does.
    fontHeight = juce::jmax (1.0f, geometry.labelFont * (float) lookHeight);

    // With labelFont 0.09 and an 84 px box, the height is 7.56; the font is only replaced when its
    // height differs.
    if (auto* label = labelOf (s); label != nullptr && label->getFont().getHeight() != fontHeight)
        label->setFont (label->getFont().withHeight (fontHeight));
}

juce::Slider::SliderLayout FilmstripKnobLAF::getSliderLayout (juce::Slider& s)
{
    fitLabelFont (s);

    const int w = (int) lookWidth, h = (int) lookHeight;
    juce::Slider::SliderLayout layout;

    // At 85 x 84, the top-left quarter is 42 x 42.
    layout.sliderBounds = geometry.sliderAreaTopLeftQuarter ? juce::Rectangle<int> (0, 0, w / 2, h / 2)
                                                           : juce::Rectangle<int> (0, 0, w, h);

    // At 85 x 84 with the default fractions, the text box is 38 x 8 centred at (42, 78).
    const int textW = (int) (geometry.textWidth * (float) w);
    const int textH = (int) (geometry.textHeight * (float) h);
    layout.textBoxBounds = juce::Rectangle<int> (textW, textH)
                               .withCentre ({ (int) (0.5f * (float) w), (int) (geometry.textCentreY * (float) h) });

    // A label on the parent is laid out in the parent's coordinates, so the slider's position is
    // added.
    if (auto* label = labelOf (s); label != nullptr && label->getParentComponent() != &s)
        layout.textBoxBounds += s.getPosition();

    return layout;
}

juce::Label* FilmstripKnobLAF::createSliderTextBox (juce::Slider& s)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (s);
    // The newly created label becomes the one the look shows and hides.
    valueLabel = label;

    fontHeight = juce::jmax (1.0f, geometry.labelFont * (float) lookHeight);
    label->setJustificationType (juce::Justification::centred);
    // The embedded font is unpacked on first use, which the first paint does anyway: until the
    // knob is first drawn its label keeps the system font, so opening the editor waits no longer.
    label->setFont (firstDraw == 0 ? art::legendFont (fontHeight) : juce::Font (fontHeight));
    // Long values may squeeze to 80 % width before they are cut short.
    label->setMinimumHorizontalScale (0.8f);
    // One pixel of border on the left and on the right, none above or below.
    label->setBorderSize ({ 0, 1, 0, 1 });
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->addListener (this);

    // Before the first draw the slider is not known yet, so the alpha test of labelMayShow is
    // repeated here directly.
    if (firstDraw == 0 && ! plainKnob)
        label->setVisible (valueAlwaysShown && s.getAlpha() > 0.9f);

    return label;
}

void FilmstripKnobLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);
    // Editing shows the value centred in the legend font at the label's height.
    editor.applyFontToAllText (art::legendFont (fontHeight));
}

// Text editors get no outline.
void FilmstripKnobLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}
