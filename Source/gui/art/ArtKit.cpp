/*
 * Implements the drawing helpers that the strip painters share: a legend font that is unpacked
 * once and reused, single-line legends centred on a point, the mapping from a knob's travel
 * proportion to its pointer angle, and painters for knobs, LEDs, key caps and path glows. Each
 * helper draws in the caller's coordinates and takes every size from the rectangle or radius it is
 * given, so the same code serves any frame size and any pixel scale the context is transformed to.
 * drawKnob only turns a proportion into an angle and then calls drawKnobAtAngle, which does all
 * the knob drawing.
 */
#include "ArtKit.h"

#include "VelaArtFont.h"

namespace art
{
namespace
{
    // Returns the one shared typeface. The function-local static is initialised by the lambda on
    // the first call only, and C++ makes that first initialisation thread-safe.
    juce::Typeface::Ptr typeface()
    {
        // Made on first use and kept for the process: one typeface object, no file access.
        // The font is embedded gzipped; the typeface keeps its own copy of the unpacked data.
        static auto face = [] {
            // The false flag makes the stream read the embedded bytes in place instead of copying
            // them.
            juce::MemoryInputStream packed (VelaArtFont::DejaVuSansBold_ttf_gz, (size_t) VelaArtFont::DejaVuSansBold_ttf_gzSize, false);
            // The false flag means the decompressor does not take ownership of the packed stream,
            // which stays a stack object destroyed at the end of the lambda. gzipFormat expects a
            // gzip header on the data.
            juce::GZIPDecompressorInputStream unpacked (&packed, false, juce::GZIPDecompressorInputStream::gzipFormat);
            juce::MemoryBlock font;
            // The whole decompressed font goes into a local block, which is freed when the lambda
            // returns.
            unpacked.readIntoMemoryBlock (font);
            return juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
        }();
        return face;
    }
} // namespace

juce::Font legendFont (float height)
{
    // Each call wraps the shared typeface in a new Font of the requested height, so callers can
    // set height and scale freely without changing the cached face.
    return juce::Font (typeface()).withHeight (height);
}

void drawLegend (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                 float height, juce::Colour colour, float horizontalScale)
{
    auto font = legendFont (height).withHorizontalScale (horizontalScale);
    // The text box is the measured width plus 2 art pixels of slack, and it is 1.3 times the font
    // height tall. For example, a 20-pixel legend gets a 26-pixel box. The false passed to
    // drawText turns off ellipsis, so text that is slightly too wide is not cut.
    const float width = font.getStringWidthFloat (text) + 2.0f;
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> (width, height * 1.3f).withCentre (centre),
                juce::Justification::centred, false);
}

float knobAngle (float proportion)
{
    // The sweep is 270 degrees, centred on straight up. Proportion 0 gives -135 degrees, 0.5 gives
    // 0 and 1 gives +135 degrees. The input is not clamped, so values outside 0..1 go past the end
    // stops.
    const float travel = juce::degreesToRadians (270.0f);
    return -0.5f * travel + proportion * travel;
}

void drawGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float radius)
{
    // The shadow has no offset, so it spreads evenly around the path as a glow. Its radius is
    // rounded to whole pixels with a floor of 1, so a radius of 0.3 still blurs by 1.
    juce::DropShadow (colour, juce::jmax (1, juce::roundToInt (radius)), {}).drawForPath (g, path);
}

void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion, const KnobStyle& style)
{
    drawKnobAtAngle (g, area, knobAngle (proportion), style);
}

void drawKnobAtAngle (juce::Graphics& g, juce::Rectangle<float> area, float angle, const KnobStyle& style)
{
    const auto centre = area.getCentre();
    // The radius is half the shorter side times style.size. With the default 0.8, a 100 x 120
    // frame gives radius 40. The shadow and ticks then reach 1.22 x 40 = 48.8, which stays within
    // the shorter side only while size is at most about 0.82.
    const float radius = 0.5f * juce::jmin (area.getWidth(), area.getHeight()) * style.size;
    // Gives the square bounding box of a circle of radius r centred on the knob; every ellipse
    // below is drawn through it.
    auto circle = [&centre] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre); };
    // Only the chicken-head blade path goes through this rotation. Every other part places its
    // points with getPointOnCircumference, which measures angles clockwise from up, the same way
    // this rotation turns, so both agree.
    const auto rotation = juce::AffineTransform::rotation (angle, centre.x, centre.y);

    // Contact shadow below the knob, light comes from the top.
    {
        // The contact shadow is moved down by 8 % of the radius. Its radial gradient fades from 65
        // % black at the centre to transparent at the rim.
        const auto shadowCentre = centre.translated (0.0f, radius * 0.08f);
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.65f), shadowCentre,
                                     juce::Colours::transparentBlack, shadowCentre.translated (radius * 1.22f, 0.0f), true);
        g.setGradientFill (shadow);
        g.fillEllipse (circle (radius * 1.22f).translated (0.0f, radius * 0.08f));
    }

    if (style.scale)
    {
        // Draws eleven ticks at proportions 0, 0.1 … 1. Every fifth tick (0, 0.5, 1) is longer and
        // brighter. Line widths have a 1-pixel floor so the ticks stay visible on small frames.
        for (int i = 0; i <= 10; ++i)
        {
            const float a = knobAngle ((float) i / 10.0f);
            const bool major = (i % 5) == 0;
            juce::Line<float> tick (centre.getPointOnCircumference (radius * 1.08f, a),
                                    centre.getPointOnCircumference (radius * (major ? 1.22f : 1.16f), a));
            g.setColour (palette::legendDim.withAlpha (major ? 0.9f : 0.6f));
            g.drawLine (tick, juce::jmax (1.0f, radius * (major ? 0.035f : 0.025f)));
        }
    }

    if (style.chickenHead)
    {
        // A pointer-shaped selector: round hub with a tapered blade.
        juce::Path blade;
        // The blade is laid out pointing straight up, from a wide base below the centre to a
        // narrow tip at 0.98 of the radius. The rotation then turns the whole shape together with
        // its hub.
        blade.startNewSubPath (centre.x - radius * 0.42f, centre.y + radius * 0.55f);
        blade.quadraticTo (centre.x - radius * 0.36f, centre.y - radius * 0.3f, centre.x - radius * 0.16f, centre.y - radius * 0.98f);
        blade.lineTo (centre.x + radius * 0.16f, centre.y - radius * 0.98f);
        blade.quadraticTo (centre.x + radius * 0.36f, centre.y - radius * 0.3f, centre.x + radius * 0.42f, centre.y + radius * 0.55f);
        blade.closeSubPath();
        blade.addEllipse (circle (radius * 0.62f));
        blade.applyTransform (rotation);

        g.setGradientFill (juce::ColourGradient (style.cap.brighter (0.5f), area.getTopLeft(),
                                                 style.cap.darker (0.8f), area.getBottomRight(), false));
        g.fillPath (blade);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (blade, juce::PathStrokeType (juce::jmax (1.0f, radius * 0.04f)));

        juce::Path line;
        // The accent line runs from 15 % to 86 % of the radius along the pointer angle, on top of
        // the blade.
        line.startNewSubPath (centre.getPointOnCircumference (radius * 0.15f, angle));
        line.lineTo (centre.getPointOnCircumference (radius * 0.86f, angle));
        g.setColour (style.accent);
        g.strokePath (line, juce::PathStrokeType (juce::jmax (1.2f, radius * 0.08f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
        // The selector ends here, so it never gets the skirt, ridges or cap of the round knob.
        return;
    }

    // Ridged skirt.
    g.setGradientFill (juce::ColourGradient (style.skirt.brighter (0.5f), centre.translated (0.0f, -radius),
                                             style.skirt.darker (0.6f), centre.translated (0.0f, radius), false));
    g.fillEllipse (circle (radius));

    // There are 40 ridges 9 degrees apart, offset by the pointer angle so they turn with the knob.
    // The cosine lights each ridge by where it sits on screen: alpha is 0.17 at the top (a = 0)
    // and 0.05 at the bottom.
    const int ridges = 40;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        const float light = 0.5f + 0.5f * std::cos (a);   // brighter at the top
        juce::Line<float> ridge (centre.getPointOnCircumference (radius * 0.86f, a),
                                 centre.getPointOnCircumference (radius * 0.985f, a));
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.12f * light));
        g.drawLine (ridge, juce::jmax (0.8f, radius * 0.03f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The outline is inset half a pixel so the 1-pixel stroke lies inside the skirt's edge.
    g.drawEllipse (circle (radius - 0.5f), 1.0f);

    // Pointer mark on the skirt, in the accent colour.
    {
        juce::Line<float> mark (centre.getPointOnCircumference (radius * 0.8f, angle),
                                centre.getPointOnCircumference (radius * 0.98f, angle));
        g.setColour (style.accent);
        g.drawLine (mark, juce::jmax (1.2f, radius * 0.07f));
    }

    // Cap: satin metal face lit from above left.
    const float capRadius = radius * 0.76f;
    {
        // This radial gradient is centred above and to the left of the centre. The mid stop at
        // 0.45 gives the plain cap colour between a bright hotspot and a darker lower-right.
        juce::ColourGradient face (style.cap.brighter (0.9f), centre.translated (-capRadius * 0.45f, -capRadius * 0.6f),
                                   style.cap.darker (0.5f), centre.translated (capRadius * 0.5f, capRadius * 0.9f), true);
        face.addColour (0.45, style.cap);
        g.setGradientFill (face);
        g.fillEllipse (circle (capRadius));

        // Concentric turning marks of a machined face.
        for (int i = 1; i < 6; ++i)
        {
            g.setColour (juce::Colours::white.withAlpha (0.025f));
            // Five faint rings are drawn at 1/6 … 5/6 of the cap radius, with a 0.6-pixel minimum
            // width.
            g.drawEllipse (circle (capRadius * (float) i / 6.0f), juce::jmax (0.6f, capRadius * 0.02f));
        }

        // The rim runs from white at the top to black at the bottom, so the cap's edge reads as a
        // bevel lit from above.
        juce::ColourGradient rim (juce::Colours::white.withAlpha (0.45f), centre.translated (0.0f, -capRadius),
                                  juce::Colours::black.withAlpha (0.6f), centre.translated (0.0f, capRadius), false);
        g.setGradientFill (rim);
        g.drawEllipse (circle (capRadius - 0.5f), juce::jmax (1.0f, capRadius * 0.05f));
    }

    // Pointer line on the cap with a faint glow.
    {
        juce::Path line;
        line.startNewSubPath (centre.getPointOnCircumference (capRadius * 0.3f, angle));
        line.lineTo (centre.getPointOnCircumference (capRadius * 0.92f, angle));
        // The width has a 1.2-pixel floor. A stroke 2.4 times wider at quarter alpha goes down
        // first, then the solid line is drawn over it, so the glow surrounds the line.
        const float width = juce::jmax (1.2f, radius * 0.075f);
        g.setColour (style.accent.withAlpha (0.25f));
        g.strokePath (line, juce::PathStrokeType (width * 2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (style.accent);
        g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void drawLed (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit)
{
    const auto centre = area.getCentre();
    // Layers from the outside in: a halo filling radius r (only when lit), a chrome bezel at 0.62
    // r, a black well at 0.52 r and the lens at 0.47 r. This leaves visible rings between them.
    const float r = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    auto circle = [&centre] (float radius) { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre); };

    if (lit)
    {
        juce::ColourGradient halo (colour.withAlpha (0.55f), centre, colour.withAlpha (0.0f), centre.translated (r, 0.0f), true);
        g.setGradientFill (halo);
        g.fillEllipse (circle (r));
    }

    // Chrome bezel.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc9ccd1), centre.translated (0.0f, -r * 0.6f),
                                             juce::Colour (0xff303236), centre.translated (0.0f, r * 0.6f), false));
    g.fillEllipse (circle (r * 0.62f));
    g.setColour (juce::Colours::black);
    g.fillEllipse (circle (r * 0.52f));

    // Lens.
    const auto body = lit ? colour : colour.withMultipliedBrightness (0.28f).withMultipliedSaturation (0.7f);
    juce::ColourGradient lens (lit ? juce::Colours::white.interpolatedWith (colour, 0.35f) : body.brighter (0.3f),
                               centre.translated (-r * 0.12f, -r * 0.15f),
                               lit ? colour.darker (0.3f) : body.darker (0.6f), centre.translated (r * 0.45f, r * 0.45f), true);
    g.setGradientFill (lens);
    g.fillEllipse (circle (r * 0.47f));

    // Specular highlight.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.35f));
    // Draws a small flat oval above and to the left of the centre, brighter when lit.
    g.fillEllipse (juce::Rectangle<float> (r * 0.3f, r * 0.16f).withCentre (centre.translated (-r * 0.1f, -r * 0.28f)));
}

void drawKeyCap (juce::Graphics& g, juce::Rectangle<float> area, bool pressed)
{
    // The corner radius is 22 % of the height. A shadow copy one pixel lower is drawn first. A
    // pressed key gets a darker gradient and a weaker edge highlight.
    const float corner = area.getHeight() * 0.22f;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (pressed ? 0xff24262a : 0xff3a3d43), area.getTopLeft(),
                                             juce::Colour (pressed ? 0xff1a1b1e : 0xff222428), area.getBottomLeft(), false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.05f : 0.14f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}
} // namespace art
