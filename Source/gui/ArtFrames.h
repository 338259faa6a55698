#pragma once

#include "art/ArtCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The frames of one strip of the editor's art (art::Strip), drawn when first shown.

    A frame is drawn at the pixel scale of the context that shows it (the component's size
    times the display's scale) into an image of just that size, and the last few frames
    drawn are kept, so a knob that is not turned costs one small image and a knob that is
    turned draws each new position once. Nothing is drawn or kept for frames never shown. */
class ArtFrames
{
public:
    /** An empty set; draws nothing until a strip is chosen. */
    ArtFrames() = default;

    /** The frames of the strip of that name (see art::allStrips). */
    explicit ArtFrames (const juce::String& stripName);

    /** Chooses another strip and forgets the frames drawn so far. */
    void setStrip (const juce::String& stripName);

    /** True when the strip exists. */
    bool isValid() const noexcept { return strip != nullptr; }

    /** The strip's name, or an empty string. */
    juce::String getStripName() const { return strip != nullptr ? strip->name : juce::String(); }

    /** The number of frames in the strip (0 without a strip). */
    int getNumFrames() const noexcept { return strip != nullptr ? strip->frames : 0; }

    /** One frame's size in art pixels (twice the base size). */
    juce::Rectangle<int> getFrameSize() const noexcept;

    /** Draws frame `index` stretched onto `target` (the context's coordinates) at the context's
        current opacity. An index outside the strip draws nothing. */
    void draw (juce::Graphics&, int index, juce::Rectangle<float> target);

    /** The first frame that looks exactly like frame `index` (itself unless the strip repeats
        looks, as an LED ring does). Frames that look alike share one kept image. */
    int firstAlike (int index) const;

    /** Where frames a and b differ once drawn onto `target` (the context's coordinates), in whole
        pixels with one to spare: nothing when they look alike, all of `target` when the strip
        cannot tell where. */
    juce::RectangleList<int> difference (int a, int b, juce::Rectangle<float> target) const;

    /** How many frames are kept now, and their pixel memory in bytes. */
    int getNumCachedFrames() const noexcept { return (int) cache.size(); }
    size_t getCachedBytes() const noexcept;

    /** For art with no transparent pixel (the panel's background): its frames are kept without
        an alpha channel, so putting them down copies pixels instead of blending them. */
    void setOpaque (bool shouldBeOpaque) { opaque = shouldBeOpaque; cache.clear(); }

    /** Forgets every frame drawn so far. */
    void clearCache() { cache.clear(); }

    /** The most frames kept at once: enough for a knob moved back and forth, small enough that
        a knob swept over its whole travel keeps a handful of images, not its whole strip. */
    static constexpr int maxCachedFrames = 8;

private:
    struct Cached
    {
        int index;
        juce::Image image;
        juce::uint32 lastUse;
    };

    /** Where frames are drawn: the pixel scale and the target in physical pixels relative to
        the whole pixel it starts in. Frames drawn for another placement are redrawn. */
    struct Placement
    {
        float scale = 0.0f;
        juce::Rectangle<float> local;
        bool operator== (const Placement& o) const noexcept { return scale == o.scale && local == o.local; }
    };

    const juce::Image& frameFor (int index, const Placement&);

    /** A frame made from a kept one by painting only where they differ; null when the strip
        cannot tell where or nothing is kept. */
    juce::Image derivedFrame (int index, const Placement&) const;

    const art::Strip* strip = nullptr;
    Placement placement;
    std::vector<Cached> cache;
    juce::uint32 useCounter = 0;
    bool opaque = false;
};
