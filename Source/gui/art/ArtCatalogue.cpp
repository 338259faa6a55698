#include "ArtCatalogue.h"

namespace art
{
const std::vector<Strip>& allStrips()
{
    // Descriptions only (sizes and painters); built once, no pixels.
    static const std::vector<Strip> strips = [] {
        std::vector<Strip> list;
        addKnobStrips (list);
        addButtonStrips (list);
        addPanelStrips (list);
        return list;
    }();

    return strips;
}

const Strip* findStrip (const juce::String& name)
{
    for (const auto& strip : allStrips())
        if (strip.name == name)
            return &strip;

    return nullptr;
}

void paintFrame (juce::Graphics& g, const Strip& strip, int index, juce::Rectangle<float> target)
{
    const auto frame = strip.getFrameArea (index);

    if (frame.isEmpty() || target.isEmpty() || strip.paint == nullptr)
        return;

    // Each frame in its own coordinates, the same for every frame: frames that show the same
    // picture come out pixel for pixel the same wherever they lie in the strip (with the strip's
    // coordinates, a frame far down the strip was placed with float rounding of its own).
    const auto own = frame.withZeroOrigin();
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (target.getWidth() / frame.getWidth(), target.getHeight() / frame.getHeight())
                        .translated (target.getX(), target.getY()));
    g.reduceClipRegion (own.getSmallestIntegerContainer());
    strip.paint (g, own, index);
}

juce::Image renderStrip (const Strip& strip)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, strip.width), juce::jmax (1, strip.height), true);

    for (int i = 0; i < strip.frames; ++i)
    {
        juce::Graphics g (image);
        paintFrame (g, strip, i, strip.getFrameArea (i));
    }

    return image;
}
} // namespace art
