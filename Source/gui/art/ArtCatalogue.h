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
/** Paints one frame of a strip. `frame` is that frame's rectangle in strip coordinates (frame i
    lies at y = i * frame height); the graphics context may be scaled to any pixel size. */
using FramePainter = std::function<void (juce::Graphics&, juce::Rectangle<float> frame, int frameIndex)>;

/** One strip: its name (also its PNG file name without ".png"), size in art pixels, frame count
    and painter. */
struct Strip
{
    juce::String name;
    int width = 0, height = 0, frames = 1;
    FramePainter paint;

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
