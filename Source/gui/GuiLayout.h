#pragma once

#include <juce_graphics/juce_graphics.h>

/** The canvas every position of the editor is given on, and the conversions to the
    window's current size. */
namespace GuiLayout
{
constexpr float baseWidth = 839.0f;
constexpr float baseHeight = 563.0f;

/** A box placed by its centre (cx, cy) and size (w x h) on the base canvas, scaled to a
    component of width W and height H. The edges round the way the panel always has:
    the scaled centre and the scaled half-size are truncated separately. */
inline juce::Rectangle<int> centredBox (float cx, float cy, float w, float h, int W, int H) noexcept
{
    const float sx = (float) W / baseWidth, sy = (float) H / baseHeight;
    const int width = (int) (w * sx), height = (int) (h * sy);
    return { (int) (cx * sx) - width / 2, (int) (cy * sy) - height / 2, width, height };
}

/** A box placed by its top-left corner on the base canvas. */
inline juce::Rectangle<int> topLeftBox (float x, float y, float w, float h, int W, int H) noexcept
{
    const float sx = (float) W / baseWidth, sy = (float) H / baseHeight;
    return { (int) (x * sx), (int) (y * sy), (int) (w * sx), (int) (h * sy) };
}
} // namespace GuiLayout
