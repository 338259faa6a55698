#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's embedded images. Each is decoded once and kept by juce::ImageCache. */
namespace ArtLibrary
{
/** The image embedded from Resources/<fileName>, e.g. "led_red.png"; a null image if there is none. */
juce::Image load (const juce::String& fileName);

/** Cuts a vertical strip into frameCount equal frames (shared pixel data, no copies). */
juce::Array<juce::Image> cutFrames (const juce::Image& strip, int frameCount);
} // namespace ArtLibrary
