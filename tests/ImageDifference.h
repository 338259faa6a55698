#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

/** How far two pictures of the same size differ, pixel by pixel: used to check that a change of
    the drawing code leaves the looks as they were, up to anti-aliasing. */
namespace imagediff
{
struct Difference
{
    bool sameSize = false;
    int pixels = 0;          ///< pixels compared
    int maxChannel = 0;      ///< largest difference of one channel (0..255), alpha included
    int over8 = 0;           ///< pixels with some channel more than 8 levels off
    int over32 = 0;          ///< ... more than 32 levels off
    int over96 = 0;          ///< ... more than 96 levels off (a shape moved or changed colour)
    double meanChannel = 0;  ///< mean absolute difference per channel

    /** The largest difference of one channel between the two pictures averaged over blocks of
        4 x 4 pixels. Anti-aliasing moves coverage between neighbouring pixels but keeps its sum,
        so it hardly shows here; a shape that moved, vanished or changed colour does. */
    int maxBlockChannel = 0;
    juce::Point<int> worstBlock;   ///< top-left pixel of the block where that is

    double fractionOver (int count) const noexcept { return pixels > 0 ? (double) count / (double) pixels : 0.0; }

    juce::String describe() const
    {
        if (! sameSize)
            return "sizes differ";

        return juce::String (pixels) + " pixels: max channel difference " + juce::String (maxChannel)
             + ", mean " + juce::String (meanChannel, 3) + ", over 8: " + juce::String (100.0 * fractionOver (over8), 3)
             + " %, over 32: " + juce::String (100.0 * fractionOver (over32), 3)
             + " %, over 96: " + juce::String (100.0 * fractionOver (over96), 3) + " %"
             + ", max over 4x4 blocks: " + juce::String (maxBlockChannel) + " at " + worstBlock.toString();
    }
};

/** Compares unpremultiplied colours weighted by their alpha (what the eye sees over black). */
inline Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    d.sameSize = a.getBounds() == b.getBounds();

    if (! d.sameSize)
        return d;

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    constexpr int block = 4;
    const int blocksAcross = (a.getWidth() + block - 1) / block;
    std::vector<int> blockSums ((size_t) (blocksAcross * ((a.getHeight() + block - 1) / block) * 4), 0);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            auto premultiplied = [] (juce::Colour c, int channel) {
                const int value = channel == 0 ? c.getRed() : channel == 1 ? c.getGreen() : c.getBlue();
                return channel == 3 ? (int) c.getAlpha() : (value * (int) c.getAlpha() + 127) / 255;
            };

            int worst = 0;

            for (int channel = 0; channel < 4; ++channel)
            {
                const int diff = std::abs (premultiplied (ca, channel) - premultiplied (cb, channel));
                worst = std::max (worst, diff);
                sum += diff;
                blockSums[(size_t) (((y / block) * blocksAcross + x / block) * 4 + channel)]
                    += premultiplied (ca, channel) - premultiplied (cb, channel);
            }

            d.maxChannel = std::max (d.maxChannel, worst);
            d.over8 += worst > 8 ? 1 : 0;
            d.over32 += worst > 32 ? 1 : 0;
            d.over96 += worst > 96 ? 1 : 0;
            ++d.pixels;
        }
    }

    d.meanChannel = d.pixels > 0 ? sum / (4.0 * d.pixels) : 0.0;

    for (size_t i = 0; i < blockSums.size(); ++i)
    {
        const int mean = (std::abs (blockSums[i]) + block * block / 2) / (block * block);

        if (mean > d.maxBlockChannel)
        {
            d.maxBlockChannel = mean;
            const int blockIndex = (int) (i / 4);
            d.worstBlock = { (blockIndex % blocksAcross) * block, (blockIndex / blocksAcross) * block };
        }
    }

    return d;
}
} // namespace imagediff
