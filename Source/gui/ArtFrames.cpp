#include "ArtFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

    // Only the part inside the clip's bounds is put down, at the same whole pixels: the renderer
    // intersects the clip region with the whole image's area line by line, which for a
    // panel-sized image and a few small repainted boxes costs far more than their pixels.
    const auto visible = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer().expanded (1)
                             .translated (-(int) origin.x, -(int) origin.y)
                             .getIntersection (image.getBounds());

    if (visible.isEmpty())
        return;

    const auto shown = visible == image.getBounds() ? image : image.getClippedImage (visible);
    g.drawImageTransformed (shown, juce::AffineTransform::translation (origin + visible.getPosition().toFloat()).scaled (1.0f / scale));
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

    auto image = derivedFrame (index, where);

    if (image.isNull())
    {
        const int width = juce::jmax (1, (int) std::ceil (where.local.getRight()));
        const int height = juce::jmax (1, (int) std::ceil (where.local.getBottom()));
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        art::paintFrame (g, *strip, index, where.local);
    }

    cache.push_back ({ index, std::move (image), useCounter });
    return cache.back().image;
}

juce::Image ArtFrames::derivedFrame (int index, const Placement& where) const
{
    if (strip->difference == nullptr || cache.empty())
        return {};

    // The kept frame that differs from this one over the smallest area.
    const Cached* base = nullptr;
    juce::RectangleList<float> area;

    for (const auto& c : cache)
    {
        auto d = strip->difference (c.index, index);

        if (base == nullptr || d.getBounds().getWidth() * d.getBounds().getHeight() < area.getBounds().getWidth() * area.getBounds().getHeight())
        {
            base = &c;
            area.swapWith (d);
        }
    }

    // That area in the image's pixels is painted again on a copy of the kept frame. A shape cut
    // by a clip is rasterised as it is whole except in the pixels along the clip's edge: the
    // clip reaches two pixels further, and only the area itself is taken into the new frame.
    const float sx = where.local.getWidth() / (float) strip->width, sy = where.local.getHeight() / (float) strip->getFrameHeight();
    juce::RectangleList<int> pixels;

    for (const auto& r : area)
        pixels.add (juce::Rectangle<float> (where.local.getX() + r.getX() * sx, where.local.getY() + r.getY() * sy,
                                            r.getWidth() * sx, r.getHeight() * sy)
                        .getSmallestIntegerContainer()
                        .expanded (1));

    auto image = base->image.createCopy();
    pixels.clipTo (image.getBounds());

    if (pixels.isEmpty())
        return image;

    auto painted = base->image.createCopy();
    juce::RectangleList<int> reach;

    for (const auto& r : pixels)
        reach.add (r.expanded (2));

    reach.clipTo (painted.getBounds());

    for (const auto& r : reach)
        painted.clear (r);

    {
        juce::Graphics g (painted);
        g.reduceClipRegion (reach);
        art::paintFrame (g, *strip, index, where.local);
    }

    const juce::Image::BitmapData from (painted, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);

    for (const auto& r : pixels)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (r.getX(), y), from.getPixelPointer (r.getX(), y), (size_t) (r.getWidth() * from.pixelStride));

    return image;
}
