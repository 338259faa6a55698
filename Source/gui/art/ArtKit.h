#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers shared by every image of the editor. Every figure is in art pixels: the
    art is designed at twice the base size, so one unit of the panel's canvas is two of them.
    The editor draws the art through a transform to whatever pixel scale it shows it at. */
namespace art
{
/** The colours the whole panel is built from. */
namespace palette
{
    const juce::Colour panel { 0xff26282c };
    const juce::Colour panelDark { 0xff17181b };
    const juce::Colour legend { 0xffdcd8cc };
    const juce::Colour legendDim { 0xffaaa79e };   // still 7 : 1 on a plate
    const juce::Colour hpf { 0xffe2493b };
    const juce::Colour lpf { 0xff3d94e8 };
    const juce::Colour notchOne { 0xff55cf76 };
    const juce::Colour notchTwo { 0xff9fd94a };
    const juce::Colour envelope { 0xffa877f0 };
    const juce::Colour drive { 0xfff28c28 };
    const juce::Colour gold { 0xffe8b64c };
    const juce::Colour steel { 0xffa8acb3 };
} // namespace palette

/** The embedded legend font (DejaVu Sans Bold), so legends look the same on every machine. */
juce::Font legendFont (float height);

/** Draws a single line of text centred on a point. */
void drawLegend (juce::Graphics&, const juce::String& text, juce::Point<float> centre,
                 float height, juce::Colour colour, float horizontalScale = 1.0f);

/** What distinguishes one rotary knob's art from another. */
struct KnobStyle
{
    juce::Colour accent;                  // pointer and indicator colour
    juce::Colour cap { 0xff3a3d43 };      // the knob's top face
    juce::Colour skirt { 0xff15161a };    // the ridged outer ring
    float size = 0.8f;                    // skirt diameter as a fraction of the frame
    bool scale = false;                   // print a tick scale around the knob
    bool chickenHead = false;             // a pointer-shaped selector instead of a round cap
};

/** A rotary knob at the given proportion of its travel (0..1 over angles -135..+135 degrees). */
void drawKnob (juce::Graphics&, juce::Rectangle<float> area, float proportion, const KnobStyle&);

/** A knob pointing at an explicit angle in radians, 0 pointing up. */
void drawKnobAtAngle (juce::Graphics&, juce::Rectangle<float> area, float angle, const KnobStyle&);

/** A round indicator LED in a chrome bezel. */
void drawLed (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, bool lit);

/** A dark rounded key of the top bar with a bevel. */
void drawKeyCap (juce::Graphics&, juce::Rectangle<float> area, bool pressed);

/** Soft glow of a colour behind a path. */
void drawGlow (juce::Graphics&, const juce::Path&, juce::Colour, float radius);

/** Angle of a rotary knob's pointer for a proportion of its travel. */
float knobAngle (float proportion);
} // namespace art
