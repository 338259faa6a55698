#include "ArtFrames.h"

#include <algorithm>
#include <cmath>

ArtFrames::ArtFrames (const juce::String& stripName)
{
    setStrip (stripName);
}

void ArtFrames::setStrip (const juce::String& stripName)
{
    strip = art::findStrip (stripName);
    jassert (strip != nullptr);
    cache.clear();
}

juce::Rectangle<int> ArtFrames::getFrameSize() const noexcept
{
    return strip != nullptr ? juce::Rectangle<int> (strip->width, strip->getFrameHeight()) : juce::Rectangle<int>();
}

size_t ArtFrames::getCachedBytes() const noexcept
{
    size_t bytes = 0;

    for (const auto& c : cache)
        bytes += (size_t) c.image.getWidth() * (size_t) c.image.getHeight() * 4;

    return bytes;
}

void ArtFrames::draw (juce::Graphics& g, int index, juce::Rectangle<float> target)
{
    if (strip == nullptr || ! juce::isPositiveAndBelow (index, strip->frames) || target.isEmpty())
        return;

    // The target in physical pixels, split into a whole-pixel origin and the rest, so the
    // frame keeps its exact sub-pixel place and the image is put down without resampling.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto physical = target * scale;
    const auto origin = juce::Point<float> (std::floor (physical.getX()), std::floor (physical.getY()));

    Placement wanted;
    wanted.scale = scale;
    wanted.local = physical - origin;

    if (! (wanted == placement))
    {
        cache.clear();
        placement = wanted;
    }

    const auto& image = frameFor (firstAlike (index), wanted);
    g.drawImageTransformed (image, juce::AffineTransform::translation (origin).scaled (1.0f / scale));
}

int ArtFrames::firstAlike (int index) const
{
    if (strip == nullptr || strip->firstAlike == nullptr || ! juce::isPositiveAndBelow (index, strip->frames))
        return index;

    return strip->firstAlike (index);
}

juce::RectangleList<int> ArtFrames::difference (int a, int b, juce::Rectangle<float> target) const
{
    juce::RectangleList<int> area;

    if (strip == nullptr || strip->difference == nullptr || ! juce::isPositiveAndBelow (a, strip->frames)
        || ! juce::isPositiveAndBelow (b, strip->frames) || strip->width <= 0 || strip->getFrameHeight() <= 0)
    {
        area.add (target.getSmallestIntegerContainer().expanded (1));
        return area;
    }

    const float sx = target.getWidth() / (float) strip->width, sy = target.getHeight() / (float) strip->getFrameHeight();

    for (const auto& r : strip->difference (a, b))
        area.add (juce::Rectangle<float> (target.getX() + r.getX() * sx, target.getY() + r.getY() * sy, r.getWidth() * sx, r.getHeight() * sy)
                      .getSmallestIntegerContainer()
                      .expanded (1));

    return area;
}

const juce::Image& ArtFrames::frameFor (int index, const Placement& where)
{
    ++useCounter;

    for (auto& c : cache)
    {
        if (c.index == index)
        {
            c.lastUse = useCounter;
            return c.image;
        }
    }

    if ((int) cache.size() >= maxCachedFrames)
    {
        auto oldest = std::min_element (cache.begin(), cache.end(),
                                        [] (const Cached& a, const Cached& b) { return a.lastUse < b.lastUse; });
        cache.erase (oldest);
    }

    const int width = juce::jmax (1, (int) std::ceil (where.local.getRight()));
    const int height = juce::jmax (1, (int) std::ceil (where.local.getBottom()));
    juce::Image image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true);

    {
        juce::Graphics g (image);
        art::paintFrame (g, *strip, index, where.local);
    }

    cache.push_back ({ index, std::move (image), useCounter });
    return cache.back().image;
}
