/*
 * Finds embedded images by file name, decoded through juce::ImageCache, and slices a vertical
 * strip into equal-height frames that share its pixels.
 */
#include "ArtLibrary.h"

#include "VelaArt.h"

namespace ArtLibrary
{
juce::Image load (const juce::String& fileName)
{
    // The embedded resource names replace the dot of the file name with an underscore.
    const auto resourceName = fileName.replaceCharacter ('.', '_');
    int size = 0;

    if (const auto* data = VelaArt::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);

    jassertfalse;
    return {};
}

juce::Array<juce::Image> cutFrames (const juce::Image& strip, int frameCount)
{
    juce::Array<juce::Image> frames;

    if (! strip.isValid() || frameCount <= 0)
        return frames;

    // Integer division drops leftover rows: a strip 181 px tall cut into 2 frames gives two 90 px
    // frames, and its bottom row is unused.
    const int frameHeight = strip.getHeight() / frameCount;

    for (int i = 0; i < frameCount; ++i)
        frames.add (strip.getClippedImage ({ 0, i * frameHeight, strip.getWidth(), frameHeight }));

    return frames;
}
} // namespace ArtLibrary
