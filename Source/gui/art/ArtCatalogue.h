#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Every image of the editor, described by the code that draws it.

    An image is a vertical strip of equal frames (knob positions, off/on states, ring
    positions; a plain image is a strip of one frame), designed in art pixels at twice the
    base size. Nothing is stored as pixels: a frame is drawn when it is first needed, at the
    pixel scale it is shown at (see ArtFrames), and the whole strip is drawn only for the
    art tool's PNG files and for tests. */
namespace art
{
/** Paints one frame of a strip. `frame` is that frame's rectangle in its own coordinates (0, 0 at
    its top-left: the same for every frame of the strip); the graphics context may be scaled to any
    pixel size. */
using FramePainter = std::function<void (juce::Graphics&, juce::Rectangle<float> frame, int frameIndex)>;

/** One strip: its name (also its PNG file name without ".png"), size in art pixels, frame count
    and painter. */
struct Strip
{
    juce::String name;
    int width = 0, height = 0, frames = 1;
    FramePainter paint;

    /** For strips whose frames repeat a look (an LED ring's 80 frames show 32 rings): the first
        frame that looks exactly like frame i. Null when every frame is its own. */
    std::function<int (int)> firstAlike = nullptr;

    /** Where two frames can differ, in one frame's art pixels (0, 0 at its top-left); empty when
        they look alike. Null: anywhere. */
    std::function<juce::RectangleList<float> (int, int)> difference = nullptr;

    /** The height of one frame in art pixels. */
    int getFrameHeight() const noexcept { return frames > 0 ? height / frames : 0; }

    /** Frame i's rectangle in strip coordinates. */
    juce::Rectangle<float> getFrameArea (int index) const noexcept
    {
        return { 0.0f, (float) (index * getFrameHeight()), (float) width, (float) getFrameHeight() };
    }
};

/** The strip of that name, or null when there is none. */
const Strip* findStrip (const juce::String& name);

/** Every strip of the editor, in a fixed order. */
const std::vector<Strip>& allStrips();

/** Draws frame `index` of a strip so that it fills `target` (in the context's coordinates),
    clipped to the frame, exactly as a pre-drawn frame image stretched onto `target` would. */
void paintFrame (juce::Graphics&, const Strip&, int index, juce::Rectangle<float> target);

/** The whole strip at art resolution (for PNG files and tests; large for the knob strips). */
juce::Image renderStrip (const Strip&);

// The families of strips, each in its own file.
void addKnobStrips (std::vector<Strip>&);
void addButtonStrips (std::vector<Strip>&);
void addPanelStrips (std::vector<Strip>&);
} // namespace art
