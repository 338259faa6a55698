#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What is printed on the panel behind the controls: the section plates and the legends, in
    base units (the 839 x 563 canvas). The background art draws from these tables, and the
    tests read them to find every legend and border in a rendered picture. */
namespace art
{
/** One section plate. Its outline is the area, joined with the foot when the foot is not
    empty (a column that widens at the bottom to take the small knobs there). */
struct Plate
{
    const char* name;
    juce::Rectangle<float> area;
    juce::Rectangle<float> foot;

    /** The plate's outline with rounded corners. */
    juce::Path getOutline (float cornerSize) const;

    /** Whether a box (base units) lies wholly on the plate. */
    bool contains (juce::Rectangle<float> box) const noexcept;
};

/** Every section plate of the panel. */
const std::vector<Plate>& panelPlates();

/** One line of printed text. */
struct Legend
{
    juce::String text;
    juce::Point<float> centre;
    float height;                  ///< font height (ascent + descent) in base units
    juce::Colour colour;
    float horizontalScale = 0.9f;
    bool title = false;            ///< a section title, underlined in the accent colour
    juce::Colour accent {};

    /** The box the text's ink lies in: its width, and the font's height around the centre. */
    juce::Rectangle<float> getBox() const;
};

/** Every legend and title printed on the panel. */
const std::vector<Legend>& panelLegends();

/** One of the small response curves printed around a notch/peak curve knob, one per position:
    a negative depth draws a notch, a positive one a peak. */
struct CurveMark
{
    juce::Point<float> centre;
    float depth;
    juce::Colour colour;

    /** The box the curve is drawn in. */
    juce::Rectangle<float> getBox() const noexcept { return juce::Rectangle<float> (11.0f, 9.0f).withCentre (centre); }
};

/** The twelve curve marks of the two notch/peak columns. */
const std::vector<CurveMark>& panelCurveMarks();

/** The font height whose capital letters are `capHeight` tall in the legend font. */
float legendHeightForCapHeight (float capHeight);
} // namespace art
