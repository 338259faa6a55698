#include "ArtCatalogue.h"
#include "ArtKit.h"
#include "PanelPrint.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace art
{
namespace
{
    constexpr int baseWidth = 839, baseHeight = 563;
    constexpr float topBarHeight = 25.0f;

    /** Horizontal brushing, made of art pixels: every pixel row gets its own small brightness
        offset, and the sides are a little darker. Rows above firstRow stay transparent. */
    juce::Image brushedMetal (int width, int height, juce::Colour base, int firstRow)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Random random (0x5eed);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        std::vector<float> sideShade ((size_t) width);
        for (int x = 0; x < width; ++x)
            sideShade[(size_t) x] = 1.0f - 0.12f * std::pow (std::abs ((float) x / (float) width - 0.5f) * 2.0f, 2.0f);

        // A row's pixels depend only on its colour, and the rows take few distinct colours:
        // each is worked out once and copied to the other rows of the same colour.
        std::map<juce::uint32, int> firstRowOfColour;
        const size_t rowBytes = (size_t) width * (size_t) pixels.pixelStride;
        float smooth = 0.0f;

        for (int y = firstRow; y < height; ++y)
        {
            smooth = 0.7f * smooth + 0.3f * (random.nextFloat() - 0.5f);
            const float vignette = 1.08f - 0.18f * std::abs ((float) y / (float) height - 0.45f);
            const auto row = base.withMultipliedBrightness (vignette * (1.0f + 0.28f * smooth));

            if (const auto known = firstRowOfColour.find (row.getARGB()); known != firstRowOfColour.end())
            {
                std::memcpy (pixels.getLinePointer (y), pixels.getLinePointer (known->second), rowBytes);
                continue;
            }

            firstRowOfColour[row.getARGB()] = y;

            for (int x = 0; x < width; ++x)
                pixels.setPixelColour (x, y, row.withMultipliedBrightness (sideShade[(size_t) x]));
        }

        return image;
    }

    /** A recessed plate that groups one section of controls. */
    void plate (juce::Graphics& g, const juce::Path& outline)
    {
        const auto r = outline.getBounds();
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.34f), r.getTopLeft(),
                                                 juce::Colours::black.withAlpha (0.2f), r.getBottomLeft(), false));
        g.fillPath (outline);
        {
            juce::Graphics::ScopedSaveState top (g);
            g.reduceClipRegion (r.withHeight (8.0f).getSmallestIntegerContainer());
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), r.getTopLeft(),
                                                     juce::Colours::transparentBlack, r.getTopLeft().translated (0.0f, 6.0f), false));
            g.fillPath (outline);
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), r.getTopLeft(),
                                                 juce::Colours::white.withAlpha (0.10f), r.getBottomLeft(), false));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }

    /** A tiny response curve filling a box: negative depth draws a notch, positive a peak. */
    void curveGlyph (juce::Graphics& g, juce::Rectangle<float> box, float depth, juce::Colour colour)
    {
        juce::Path p;
        const float cy = box.getCentreY(), h = box.getHeight();
        for (int i = 0; i <= 28; ++i)
        {
            const float t = (float) i / 28.0f;
            const float bell = std::exp (-std::pow ((t - 0.5f) * 7.0f, 2.0f));
            const float y = cy - depth * h * 0.5f * bell + (depth > 0 ? h * 0.22f : -h * 0.22f);
            const float x = box.getX() + t * box.getWidth();
            if (i == 0) p.startNewSubPath (x, y); else p.lineTo (x, y);
        }
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void screw (juce::Graphics& g, float cx, float cy)
    {
        const auto r = juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ cx, cy });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9bcc2), r.getTopLeft(), juce::Colour (0xff3c3e43), r.getBottomRight(), false));
        g.fillEllipse (r);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawLine (cx - 2.2f, cy + 1.0f, cx + 2.2f, cy - 1.0f, 0.8f);
    }

    /** The whole panel behind the controls: plates, legends, screws (1678 x 1126). */
    void background (juce::Graphics& g)
    {
        const juce::Rectangle<float> art (0.0f, 0.0f, 2.0f * baseWidth, 2.0f * baseHeight);

        // The brushing is a pattern of art pixels; at any other scale it is resampled like a
        // picture, the rest is drawn at the scale in use.
        g.drawImage (brushedMetal (2 * baseWidth, 2 * baseHeight, palette::panel, (int) (2.0f * topBarHeight)), art);

        // The layout below is in base units.
        g.addTransform (juce::AffineTransform::scale (2.0f));

        // Top bar.
        const juce::Rectangle<float> bar (0.0f, 0.0f, (float) baseWidth, topBarHeight);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1d20), bar.getTopLeft(), juce::Colour (0xff101113), bar.getBottomLeft(), false));
        g.fillRect (bar);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawLine (0.0f, topBarHeight - 0.5f, (float) baseWidth, topBarHeight - 0.5f, 1.0f);
        // The preset bar's well.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle ({ 252.0f, 1.5f, 335.0f, 21.0f }, 4.0f);

        // Section plates, then what is printed on them.
        for (const auto& p : panelPlates())
            plate (g, p.getOutline (6.0f));

        for (auto [x, y] : { std::pair { 4.0f, 29.0f }, { 835.0f, 29.0f }, { 4.0f, 559.0f }, { 835.0f, 559.0f } })
            screw (g, x, y);

        for (const auto& l : panelLegends())
        {
            drawLegend (g, l.text, l.centre, l.height, l.colour, l.horizontalScale);

            if (l.title)
            {
                const auto box = l.getBox();
                g.setColour (l.accent);
                g.fillRoundedRectangle (juce::Rectangle<float> (box.getWidth(), 1.2f).withCentre ({ l.centre.x, box.getBottom() + 1.0f }), 0.6f);
            }
        }

        for (const auto& mark : panelCurveMarks())
            curveGlyph (g, mark.getBox(), mark.depth, mark.colour);

        // The maker's plate at the top of the master column.
        drawLegend (g, "VELA STRIX", { 418.5f, 52.0f }, 13.0f, palette::gold, 1.0f);
        drawLegend (g, "ANALOG FILTER PROCESSOR", { 418.5f, 67.0f }, 7.5f, palette::legendDim, 0.9f);
        drawLegend (g, "ORVANE KINETIC", { 418.5f, 77.5f }, 7.5f, palette::legendDim, 0.9f);
    }

    /** An LED ring of 80 frames around a knob: frame 0 shows no LED lit, frame k lights the arc
        from the start up to k / 79 of the travel, or from the end backwards for a reversed ring. */
    Strip ledRing (const char* name, int width, int height, juce::Colour colour, bool fromEnd, float radiusFraction)
    {
        constexpr int frames = 80, leds = 31;
        enum class Led : std::uint8_t { off, on, head };

        // Each LED is off, on or the lit arc's head. A frame is nothing but its LEDs' states, so
        // frames with the same states look alike (31 LEDs over 80 frames: 32 looks), and two
        // frames differ only around the LEDs whose states differ.
        using States = std::array<Led, leds>;
        const auto states = std::make_shared<std::array<States, frames>>();

        for (int k = 0; k < frames; ++k)
        {
            const float lit = (float) k / (float) (frames - 1) * (float) (leds - 1);

            for (int i = 0; i < leds; ++i)
            {
                const float index = fromEnd ? (float) (leds - 1 - i) : (float) i;
                const bool isOn = k > 0 && index <= lit + 0.5f;
                (*states)[(size_t) k][(size_t) i] = isOn ? (index > lit - 0.5f ? Led::head : Led::on) : Led::off;
            }
        }

        // Where LED i sits in a frame: its centre, its dot and the dot's size (its glow reaches
        // 1.6 sizes beyond the dot).
        struct Place { juce::Point<float> at; juce::Rectangle<float> r; float dot; };
        auto placeOf = [=] (juce::Rectangle<float> frame, int i) {
            const float radius = frame.getWidth() * radiusFraction;
            const float dot = juce::jmax (2.0f, frame.getWidth() * 0.016f);
            const float position = (float) i / (float) (leds - 1);
            const auto at = frame.getCentre().getPointOnCircumference (radius, knobAngle (position));
            return Place { at, juce::Rectangle<float> (2.0f * dot, 2.0f * dot).withCentre (at), dot };
        };

        Strip strip { name, width, height, frames, [=] (juce::Graphics& g, juce::Rectangle<float> frame, int k) {
            for (int i = 0; i < leds; ++i)
            {
                const auto [at, r, dot] = placeOf (frame, i);
                const auto state = (*states)[(size_t) k][(size_t) i];
                const bool on = state != Led::off;
                const bool head = state == Led::head;

                if (on)
                {
                    juce::ColourGradient glow (colour.withAlpha (head ? 0.7f : 0.4f), at, colour.withAlpha (0.0f),
                                               at.translated (dot * 2.6f, 0.0f), true);
                    g.setGradientFill (glow);
                    g.fillEllipse (r.expanded (dot * 1.6f));
                }

                g.setColour (on ? (head ? juce::Colours::white.interpolatedWith (colour, 0.3f) : colour)
                                : colour.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.6f));
                g.fillEllipse (r);
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.drawEllipse (r, 0.8f);
            }
        } };

        std::array<int, frames> first {};

        for (int k = 0; k < frames; ++k)
            first[(size_t) k] = k > 0 && (*states)[(size_t) k] == (*states)[(size_t) k - 1] ? first[(size_t) k - 1] : k;

        strip.firstAlike = [first] (int k) { return first[(size_t) k]; };

        strip.difference = [=] (int a, int b) {
            const juce::Rectangle<float> frame (0.0f, 0.0f, (float) width, (float) (height / frames));
            juce::RectangleList<float> area;

            for (int i = 0; i < leds; ++i)
            {
                if ((*states)[(size_t) a][(size_t) i] != (*states)[(size_t) b][(size_t) i])
                {
                    const auto place = placeOf (frame, i);
                    area.add (place.r.expanded (place.dot * 1.6f + 1.0f));
                }
            }

            return area;
        };

        return strip;
    }

    /** The preset bar's save buttons on a pill, grey or gold (70 x 38): a floppy disk for Save,
        the disk with a pencil across it (save under a new name) for Save As. */
    void saveButton (juce::Graphics& g, bool saveAs, bool gold)
    {
        const juce::Rectangle<float> pill (3.0f, 4.0f, 64.0f, 30.0f);
        const auto body = gold ? palette::gold : juce::Colour (0xff5a5d63);
        g.setGradientFill (juce::ColourGradient (body.brighter (0.3f), pill.getTopLeft(), body.darker (0.4f), pill.getBottomLeft(), false));
        g.fillRoundedRectangle (pill, 15.0f);

        const auto disk = juce::Rectangle<float> (20.0f, 20.0f).withCentre (pill.getCentre().translated (saveAs ? -6.0f : 0.0f, 0.0f));
        const auto ink = gold ? juce::Colour (0xff1a1a1a) : palette::legend;
        g.setColour (ink);
        g.drawRoundedRectangle (disk, 2.0f, 2.0f);
        g.fillRect (disk.getX() + 4.5f, disk.getY(), 11.0f, 6.5f);
        g.fillRoundedRectangle (disk.getX() + 4.0f, disk.getY() + 11.5f, 12.0f, 6.5f, 1.0f);

        if (! saveAs)
            return;

        // The pencil, cut out of the disk by a rim of the pill's colour.
        const juce::Point<float> tip (disk.getRight() - 3.0f, disk.getBottom() - 1.0f), end (tip.x + 15.0f, tip.y - 17.0f);
        juce::Path shaft;
        shaft.startNewSubPath (tip.translated (3.0f, -3.4f));
        shaft.lineTo (end);
        g.setColour (body.darker (0.1f));
        g.strokePath (shaft, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (ink);
        g.strokePath (shaft, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        juce::Path point;
        point.addTriangle (tip, tip.translated (0.4f, -6.2f), tip.translated (5.6f, -1.6f));
        g.fillPath (point);
    }

    /** The preset bar's previous and next arrows (22 x 38). */
    void chevron (juce::Graphics& g, bool pointsLeft, bool pressed)
    {
        juce::Path p;
        const float x0 = pointsLeft ? 15.0f : 7.0f, x1 = pointsLeft ? 7.0f : 15.0f;
        p.startNewSubPath (x0, 11.0f);
        p.lineTo (x1, 19.0f);
        p.lineTo (x0, 27.0f);
        g.setColour (pressed ? palette::legendDim.darker (0.4f) : palette::legend);
        g.strokePath (p, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    Strip image (const char* name, int width, int height, std::function<void (juce::Graphics&)> painter)
    {
        return { name, width, height, 1, [painter = std::move (painter)] (juce::Graphics& g, juce::Rectangle<float>, int) {
                    painter (g);
                } };
    }
} // namespace

void addPanelStrips (std::vector<Strip>& strips)
{
    strips.push_back (image ("background", 2 * baseWidth, 2 * baseHeight, background));

    // The filter rings hug their knobs: the notch/peak columns are only 100 px wide.
    strips.push_back (ledRing ("ring_hpf", 280, 20880, palette::hpf, false, 0.29f));
    strips.push_back (ledRing ("ring_lpf", 280, 20880, palette::lpf, true, 0.29f));
    strips.push_back (ledRing ("ring_notch", 280, 20880, palette::notchOne, false, 0.29f));
    strips.push_back (ledRing ("ring_drive", 194, 14000, palette::drive, false, 0.4f));

    strips.push_back (image ("preset_save", 70, 38, [] (juce::Graphics& g) { saveButton (g, false, false); }));
    strips.push_back (image ("preset_save_down", 70, 38, [] (juce::Graphics& g) { saveButton (g, false, true); }));
    strips.push_back (image ("preset_save_as", 70, 38, [] (juce::Graphics& g) { saveButton (g, true, false); }));
    strips.push_back (image ("preset_save_as_down", 70, 38, [] (juce::Graphics& g) { saveButton (g, true, true); }));
    strips.push_back (image ("preset_previous", 22, 38, [] (juce::Graphics& g) { chevron (g, true, false); }));
    strips.push_back (image ("preset_previous_down", 22, 38, [] (juce::Graphics& g) { chevron (g, true, true); }));
    strips.push_back (image ("preset_next", 22, 38, [] (juce::Graphics& g) { chevron (g, false, false); }));
    strips.push_back (image ("preset_next_down", 22, 38, [] (juce::Graphics& g) { chevron (g, false, true); }));
}
} // namespace art
