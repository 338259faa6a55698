/*
 * Holds the tables of what is printed on the panel: plates, legends and curve marks. Each table is
 * built once, on first call, into a function-local static and returned by reference for the rest
 * of the run. The panel background walks these tables to draw plate outlines, legends and curve
 * glyphs, so editing an entry here moves the printed art. Legend heights come from
 * legendHeightForCapHeight and Legend::getBox measures text, and both rely on legendFont.
 */
#include "PanelPrint.h"

#include "ArtKit.h"

namespace art
{
// Builds a polygon of straight edges, then rounds every corner by cornerSize; the background
// passes 6.
juce::Path Plate::getOutline (float cornerSize) const
{
    juce::Path corners;

    if (foot.isEmpty())
    {
        // Without a foot the outline is just the area.
        corners.addRectangle (area);
    }
    else
    {
        // The column with a foot that reaches out to the right at the bottom.
        corners.startNewSubPath (area.getTopLeft());
        // The path runs from the area's top-left along its top, down its right side to the foot's
        // top, round the foot, then up the area's left side. It never visits the area's bottom
        // edge, so the foot is taken to sit at the bottom, start at the area's left edge and cover
        // whatever of the area lies below foot.getY(). For the drive plate: 341,30 → 496,30 →
        // 496,420 → 517,420 → 517,555 → 341,555 → back to 341,30.
        corners.lineTo (area.getTopRight());
        corners.lineTo (area.getRight(), foot.getY());
        corners.lineTo (foot.getTopRight());
        corners.lineTo (foot.getBottomRight());
        corners.lineTo (foot.getBottomLeft());
        corners.lineTo (foot.getX(), foot.getY());
        corners.lineTo (area.getX(), foot.getY());
        corners.closeSubPath();
    }

    return corners.createPathWithRoundedCorners (cornerSize);
}

bool Plate::contains (juce::Rectangle<float> box) const noexcept
{
    // The box must fit inside one of the two rectangles on its own; the foot is tested only when
    // it is non-empty.
    return area.contains (box) || (! foot.isEmpty() && foot.contains (box));
}

const std::vector<Plate>& panelPlates()
{
    // Nine plates in base units, with x plus width giving the right edge. High pass runs from 8 to
    // 234 and notch/peak 1 starts at 238, so the columns are separated by 4-unit gutters, as are
    // the foot's edge at 517 and mix at 521.
    static const std::vector<Plate> plates {
        { "high pass",      { 8.0f, 30.0f, 226.0f, 316.0f }, {} },
        { "notch/peak 1",   { 238.0f, 30.0f, 99.0f, 386.0f }, {} },
        // The master column widens at its foot to hold the delay knob and its W/D button.
        { "drive",          { 341.0f, 30.0f, 155.0f, 525.0f }, { 341.0f, 420.0f, 176.0f, 135.0f } },
        { "notch/peak 2",   { 500.0f, 30.0f, 101.0f, 386.0f }, {} },
        { "low pass",       { 605.0f, 30.0f, 226.0f, 316.0f }, {} },
        { "envelope 1",     { 8.0f, 350.0f, 226.0f, 205.0f }, {} },
        { "envelope 2",     { 605.0f, 350.0f, 226.0f, 205.0f }, {} },
        { "wet out",        { 238.0f, 420.0f, 99.0f, 135.0f }, {} },
        { "mix",            { 521.0f, 420.0f, 80.0f, 135.0f }, {} },
    };

    // The vector lives for the rest of the run, so callers may keep the reference.
    return plates;
}

const std::vector<CurveMark>& panelCurveMarks()
{
    // Built once by the lambda: six marks per column, column 1 first, twelve in all.
    static const std::vector<CurveMark> marks = [] {
        // Under the curve knobs' printed-label hotspots; the outermost ones sit a pixel further
        // in than their hotspots so they stay on the plate.
        const struct { float x[6]; juce::Colour colour; } columns[] = {
            { { 245.0f, 256.5f, 274.5f, 300.0f, 319.0f, 330.0f }, palette::notchOne },
            { { 510.0f, 522.5f, 541.0f, 566.0f, 585.0f, 594.5f }, palette::notchTwo },
        };
        // The rows are symmetric, so each column's marks form an arc: the outer pair lowest at
        // 383.5, the middle pair highest at 351.5.
        const float y[6] = { 383.5f, 364.0f, 351.5f, 351.5f, 364.0f, 383.5f };
        // From left to right the curves run from the deepest notch (-1) to the tallest peak (+1),
        // matching the curve selectors' six angles in order.
        const float depths[6] = { -1.0f, -0.66f, -0.33f, 0.33f, 0.66f, 1.0f };
        std::vector<CurveMark> list;

        for (const auto& c : columns)
            for (int i = 0; i < 6; ++i)
                list.push_back ({ { c.x[i], y[i] }, depths[i], i < 3 ? palette::legend : c.colour.brighter (0.2f) });

        return list;
    }();

    return marks;
}

juce::Rectangle<float> Legend::getBox() const
{
    // The width is measured with the same horizontal scale the legend is drawn with. The height is
    // the full font height rather than the ink, so the box is taller than the capitals.
    const auto font = legendFont (height).withHorizontalScale (horizontalScale);
    return juce::Rectangle<float> (font.getStringWidthFloat (text), height).withCentre (centre);
}

float legendHeightForCapHeight (float capHeight)
{
    // Measured on the font's own outline of a capital H.
    static const float capPerHeight = [] {
        // Lays out an H at font height 100 and takes its outline's height per unit of font height
        // as the cap ratio, measured once on first call.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (legendFont (100.0f), "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        return outline.getBounds().getHeight() / 100.0f;
    }();

    // Dividing inverts the ratio: were the H 70 units tall, capPerHeight would be 0.7, and a 7.2
    // cap height would need a font height of about 10.29.
    return capHeight / capPerHeight;
}

const std::vector<Legend>& panelLegends()
{
    static const std::vector<Legend> legends = [] {
        // Every legend is 7.2 px tall in its capitals at the base size, and light on the plates'
        // near-black. The slope steps have no room for "dB" at that size: the unit goes with
        // the word SLOPE.
        const float h = legendHeightForCapHeight (7.2f);
        const auto bright = palette::legend, name = palette::legendDim;
        std::vector<Legend> list;

        // add decodes the text as UTF-8 and defaults to 0.9 of the natural width; wider words can
        // pass a smaller scale.
        auto add = [&] (const char* text, float x, float y, juce::Colour colour, float scale = 0.9f) {
            list.push_back ({ juce::String (juce::CharPointer_UTF8 (text)), { x, y }, h, colour, scale });
        };
        auto title = [&] (const char* text, float x, float y, juce::Colour accent) {
            // Titles are always bright, and their title flag makes the background draw an
            // underline in the accent colour.
            list.push_back ({ text, { x, y }, h, bright, 0.9f, true, accent });
        };

        // High pass and low pass, mirrored.
        title ("HIGH PASS", 60.0f, 42.0f, palette::hpf);
        add ("SLOPE dB/OCT", 100.0f, 66.0f, name);
        add ("12", 78.0f, 110.0f, bright);
        add ("24", 97.5f, 110.0f, bright);
        add ("18", 116.0f, 110.0f, bright);
        add ("RES", 189.0f, 108.0f, name);
        add ("ON", 94.0f, 310.5f, name);
        add ("HPF", 169.0f, 259.0f, bright);
        add ("N/P1", 216.0f, 259.0f, bright);
        add ("EF1 ROUTE", 193.0f, 336.0f, name);

        title ("LOW PASS", 782.0f, 42.0f, palette::lpf);
        add ("SLOPE dB/OCT", 742.0f, 66.0f, name);
        add ("12", 721.0f, 110.0f, bright);
        add ("24", 740.0f, 110.0f, bright);
        add ("18", 760.0f, 110.0f, bright);
        add ("RES", 649.5f, 108.0f, name);
        add ("ON", 774.0f, 310.5f, name);
        add ("N/P2", 623.0f, 259.0f, bright);
        add ("LPF", 671.0f, 259.0f, bright);
        add ("EF2 ROUTE", 646.0f, 336.0f, name);

        // The notch/peak columns.
        const struct { float centre, rangeX[3], knobX; const char* name; juce::Colour colour; } notches[] = {
            { 289.0f, { 261.0f, 282.0f, 310.0f }, 287.5f, "NOTCH/PEAK 1", palette::notchOne },
            { 554.0f, { 528.0f, 549.0f, 576.0f }, 552.0f, "NOTCH/PEAK 2", palette::notchTwo },
        };

        // Each notch/peak column repeats the same legends, placed from its own centre: for column
        // 1 the title sits at 288 and RANGE at 276.
        for (const auto& s : notches)
        {
            title (s.name, s.centre - 1.0f, 42.0f, s.colour);
            add ("RANGE", s.centre - 13.0f, 61.5f, name);
            // The range multipliers are squeezed to 0.85 to fit side by side.
            add ("x1", s.rangeX[0], 107.5f, bright, 0.85f);
            add ("x10", s.rangeX[1], 107.5f, bright, 0.85f);
            add ("x100", s.rangeX[2], 107.5f, bright, 0.85f);
            add ("IN", s.knobX - 18.0f, 333.5f, name);
        }

        // The drive and master column.
        add ("MU", 431.0f, 135.0f, name);
        title ("DRIVE", 419.0f, 206.0f, palette::drive);
        add ("LIMIT", 410.0f, 236.5f, name);
        add ("ROUTE", 418.0f, 361.0f, name);
        add ("POST", 401.0f, 405.0f, bright);
        add ("PRE", 433.0f, 405.0f, bright);
        add ("BIAS", 357.0f, 469.0f, name);
        // Beside their small knobs: below them is the plate's border.
        add ("M.OUT", 391.0f, 532.0f, name);
        add ("DELAY", 448.0f, 532.0f, name);

        // Both output titles share the gold accent.
        title ("WET OUT", 287.5f, 432.0f, palette::gold);
        title ("MIX", 561.0f, 432.0f, palette::gold);

        // Envelope followers, mirrored.
        const struct { float titleX, sideX, amountX, ledX, speedX, speedLegends[3], levelX; const char* name; const char* led; } envelopes[] = {
            { 160.0f, 34.0f, 137.0f, 191.5f, 192.0f, { 172.5f, 189.0f, 207.5f }, 101.0f, "ENVELOPE 1", "EF1" },
            { 679.0f, 805.0f, 702.2f, 646.0f, 647.0f, { 628.5f, 645.0f, 662.5f }, 738.5f, "ENVELOPE 2", "EF2" },
        };

        // The two followers mirror each other across the canvas: their side legends at 34 and 805
        // add up to 839, the canvas width. ATTACK and RELEASE use 0.8, the narrowest scale in the
        // table.
        for (const auto& e : envelopes)
        {
            title (e.name, e.titleX, 361.0f, palette::envelope);
            add ("ATTACK", e.sideX, 381.0f, name, 0.8f);
            add ("RELEASE", e.sideX, 466.0f, name, 0.8f);
            add ("AMOUNT", e.amountX, 397.0f, name, 0.85f);
            add (e.led, e.ledX, 445.0f, bright);
            add ("SPEED", e.speedX, 489.0f, name);
            add ("1", e.speedLegends[0], 525.0f, bright);
            add ("2", e.speedLegends[1], 525.0f, bright);
            add ("3", e.speedLegends[2], 525.0f, bright);
            add ("LEVEL", e.levelX, 532.0f, name);
        }

        // The list order is the order in which the background draws the legends.
        return list;
    }();

    return legends;
}
} // namespace art
