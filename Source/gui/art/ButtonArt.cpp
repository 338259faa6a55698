/*
 * Builds the editor's buttons, LEDs, lit legends and small displays as strips and appends them to
 * the given list in the order written. A toggle strip has two frames, off at index 0 and on at
 * index 1; its frame painter turns the index into an on flag for a painter taking (graphics,
 * frame, on). A plain image is one frame whose painter ignores the rectangle and draws at fixed
 * art-pixel coordinates. Small factories capture a colour and words by value and return such
 * painters, and the icon functions draw into the box a top-bar key hands them. addButtonStrips
 * sets each strip's name, size and look.
 */
#include "ArtCatalogue.h"
#include "ArtKit.h"

namespace art
{
namespace
{
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>, bool on)>;

    /** Two frames, off on top and on below. */
    Strip toggleStrip (const char* name, int width, int height, Painter painter)
    {
        // Index 1 means on and any other index means off. The painter is moved into the lambda, so
        // the strip owns it. Height covers both frames: a 120 x 152 strip has two 120 x 76 frames.
        return { name, width, height, 2, [painter = std::move (painter)] (juce::Graphics& g, juce::Rectangle<float> frame, int i) {
                    painter (g, frame, i == 1);
                } };
    }

    /** A plain image: one frame, painted in its own coordinates. */
    Strip image (const char* name, int width, int height, std::function<void (juce::Graphics&)> painter)
    {
        // The rectangle and index are dropped. A one-frame strip's frame starts at 0, 0, so the
        // painter can use absolute coordinates within width x height.
        return { name, width, height, 1, [painter = std::move (painter)] (juce::Graphics& g, juce::Rectangle<float>, int) {
                    painter (g);
                } };
    }

    juce::Colour iconColour (juce::Colour lit, bool on)
    {
        // Every icon uses the same dim legend colour when off; only the on state shows the key's
        // own colour.
        return on ? lit : palette::legendDim;
    }

    /** A top-bar key with an icon drawn by the painter in the key's inner box. */
    Painter topBarKey (juce::Colour lit, std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)> icon)
    {
        return [lit, icon] (juce::Graphics& g, juce::Rectangle<float> frame, bool on) {
            // The key is inset 3 art pixels on each side, and the icon box is inset a further 20 %
            // on each side. For example, a 60 x 76 strip has 60 x 38 frames, giving a 54 x 32 key
            // and a 32.4 x 19.2 icon box.
            const auto key = frame.reduced (3.0f, 3.0f);
            drawKeyCap (g, key, on);
            const auto inner = key.reduced (key.getWidth() * 0.2f, key.getHeight() * 0.2f);

            if (on)
            {
                juce::Path glowArea;
                glowArea.addEllipse (inner.reduced (inner.getWidth() * 0.2f));
                // Only when on, a faint 12 % tint of the key colour fills the icon box behind the
                // icon.
                g.setColour (lit.withAlpha (0.12f));
                g.fillEllipse (inner);
            }

            icon (g, inner, iconColour (lit, on));
        };
    }

    /** A rounded pill with a word on it, lit in colour when on. */
    Painter pill (juce::Colour lit, juce::String word)
    {
        return [lit, word] (juce::Graphics& g, juce::Rectangle<float> frame, bool on) {
            // The body is inset 8 % of the width and 16 % of the height. A corner radius of half
            // the body height makes both ends fully round.
            const auto body = frame.reduced (frame.getWidth() * 0.08f, frame.getHeight() * 0.16f);
            const float corner = body.getHeight() * 0.5f;

            g.setColour (juce::Colours::black.withAlpha (0.7f));
            // The shadow is 3 pixels larger on each side and moved 1.5 pixels down, with its
            // corner grown to match.
            g.fillRoundedRectangle (body.expanded (3.0f).translated (0.0f, 1.5f), corner + 3.0f);

            if (on)
            {
                g.setGradientFill (juce::ColourGradient (lit.brighter (0.5f), body.getTopLeft(),
                                                         lit.darker (0.5f), body.getBottomLeft(), false));
            }
            else
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff45484e), body.getTopLeft(),
                                                         juce::Colour (0xff1f2023), body.getBottomLeft(), false));
            }

            g.fillRoundedRectangle (body, corner);
            g.setColour (juce::Colours::white.withAlpha (on ? 0.4f : 0.15f));
            g.drawRoundedRectangle (body.reduced (1.0f), corner, 1.5f);

            // The word is dark on the lit body and in the key colour at 80 % brightness when off.
            // It sits one pixel low and is 42 % of the body height.
            drawLegend (g, word, body.getCentre().translated (0.0f, 1.0f), body.getHeight() * 0.42f,
                        on ? juce::Colour (0xff101010) : lit.withMultipliedBrightness (0.8f));
        };
    }

    /** A printed legend that lights up when on; each line takes that fraction of the frame's height. */
    Painter litLegend (juce::Colour lit, juce::StringArray lines, float lineFraction)
    {
        return [lit, lines, lineFraction] (juce::Graphics& g, juce::Rectangle<float> frame, bool on) {
            const float lineHeight = frame.getHeight() * lineFraction;
            // Centres the lines as a block. The first centre is the frame centre minus half of
            // (lines − 1) line heights. For the hyperdrive label's 167 x 54 frame, the line height
            // is 29.7 and the centres are 12.15 and 41.85.
            const float top = frame.getCentreY() - 0.5f * lineHeight * (float) (lines.size() - 1);

            for (int i = 0; i < lines.size(); ++i)
            {
                const juce::Point<float> centre (frame.getCentreX(), top + (float) i * lineHeight);
                if (on)
                {
                    juce::Path glyphs;
                    juce::GlyphArrangement arrangement;
                    // When on, the line is also turned into glyph outlines at the same size, which
                    // are moved so their bounds centre on the line's centre. The glow is drawn
                    // around them before the text itself.
                    arrangement.addLineOfText (legendFont (lineHeight * 0.9f), lines[i], 0.0f, 0.0f);
                    arrangement.createPath (glyphs);
                    const auto b = glyphs.getBounds();
                    glyphs.applyTransform (juce::AffineTransform::translation (centre.x - b.getCentreX(), centre.y - b.getCentreY()));
                    drawGlow (g, glyphs, lit.withAlpha (0.8f), lineHeight * 0.35f);
                }
                drawLegend (g, lines[i], centre, lineHeight * 0.9f, on ? lit.brighter (0.4f) : palette::legendDim);
            }
        };
    }

    /** Two words side by side; the first lights when off, the second when on. */
    Painter choiceLegend (juce::Colour lit, juce::String offWord, juce::String onWord)
    {
        return [lit, offWord, onWord] (juce::Graphics& g, juce::Rectangle<float> frame, bool on) {
            // Each word is 48 % of the frame height and centred in its half; the word for the
            // current state gets the bright colour. The divider covers the middle half of the
            // height, and a dot 4 % of the frame width wide marks the active half near the bottom.
            const float height = frame.getHeight() * 0.48f;
            auto left = frame.withWidth (frame.getWidth() * 0.5f);
            auto right = left.withX (left.getRight());
            drawLegend (g, offWord, left.getCentre(), height, on ? palette::legendDim : lit.brighter (0.3f));
            drawLegend (g, onWord, right.getCentre(), height, on ? lit.brighter (0.3f) : palette::legendDim);
            g.setColour (palette::legendDim.withAlpha (0.6f));
            g.drawLine (frame.getCentreX(), frame.getY() + frame.getHeight() * 0.25f,
                        frame.getCentreX(), frame.getBottom() - frame.getHeight() * 0.25f, 1.5f);
            const auto lamp = (on ? right : left).withSizeKeepingCentre (frame.getWidth() * 0.04f, frame.getWidth() * 0.04f)
                                  .withY (frame.getBottom() - frame.getHeight() * 0.14f);
            g.setColour (lit);
            g.fillEllipse (lamp);
        };
    }

    void strokeIcon (juce::Graphics& g, const juce::Path& p, juce::Colour c, float width)
    {
        g.setColour (c);
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void powerIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
    {
        // Draws in a square of the box's height, centred. The arc runs from 35 to 325 degrees,
        // leaving a gap at the top for the stroke from the top edge to the centre; the arc centre
        // is one pixel low.
        const auto sq = r.withSizeKeepingCentre (r.getHeight(), r.getHeight());
        juce::Path p;
        p.addCentredArc (sq.getCentreX(), sq.getCentreY() + 1.0f, sq.getWidth() * 0.4f, sq.getHeight() * 0.4f, 0.0f,
                         juce::degreesToRadians (35.0f), juce::degreesToRadians (325.0f), true);
        p.startNewSubPath (sq.getCentreX(), sq.getY());
        p.lineTo (sq.getCentreX(), sq.getCentreY());
        strokeIcon (g, p, c, 3.0f);
    }

    void phaseIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, const char* letter)
    {
        // The circle's square is as wide as the box is tall and moved 5 % right. A slash crosses
        // it, and the letter sits in the right part of the box.
        const auto sq = r.withWidth (r.getHeight()).withX (r.getX() + r.getWidth() * 0.05f);
        juce::Path p;
        p.addEllipse (sq.reduced (sq.getWidth() * 0.14f));
        p.startNewSubPath (sq.getRight() - 2.0f, sq.getY());
        p.lineTo (sq.getX() + 2.0f, sq.getBottom());
        strokeIcon (g, p, c, 2.6f);
        drawLegend (g, letter, { r.getRight() - r.getWidth() * 0.16f, r.getCentreY() + 2.0f }, r.getHeight() * 0.7f, c);
    }

    void sidechainIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
    {
        // The SC text is moved left to leave room for a downward arrow 2 pixels inside the right
        // edge.
        drawLegend (g, "SC", { r.getCentreX() - r.getWidth() * 0.08f, r.getCentreY() }, r.getHeight() * 0.82f, c);
        juce::Path arrow;
        const float x = r.getRight() - 2.0f;
        arrow.startNewSubPath (x, r.getY() + 2.0f);
        arrow.lineTo (x, r.getBottom() - 2.0f);
        arrow.startNewSubPath (x - 4.0f, r.getBottom() - 6.0f);
        arrow.lineTo (x, r.getBottom() - 2.0f);
        arrow.lineTo (x + 4.0f, r.getBottom() - 6.0f);
        strokeIcon (g, arrow, c, 2.2f);
    }

    void stairsIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
    {
        juce::Path p;
        const int steps = 4;
        // Four equal steps, each a quarter of the box's width and height, rise from bottom-left to
        // top-right as one open stroke.
        const float w = r.getWidth() / (float) steps, h = r.getHeight() / (float) steps;
        p.startNewSubPath (r.getX(), r.getBottom());
        for (int i = 0; i < steps; ++i)
        {
            p.lineTo (r.getX() + w * (float) i, r.getBottom() - h * (float) (i + 1));
            p.lineTo (r.getX() + w * (float) (i + 1), r.getBottom() - h * (float) (i + 1));
        }
        strokeIcon (g, p, c, 2.6f);
    }

    void menuIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
    {
        juce::Path p;
        for (int i = 0; i < 3; ++i)
        {
            // Draws three bars at 15 %, 50 % and 85 % of the box height, each inset 12 % of the
            // width at both ends.
            const float y = r.getY() + r.getHeight() * (0.15f + 0.35f * (float) i);
            p.startNewSubPath (r.getX() + r.getWidth() * 0.12f, y);
            p.lineTo (r.getRight() - r.getWidth() * 0.12f, y);
        }
        strokeIcon (g, p, c, 3.0f);
    }

    void crossIcon (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
    {
        // The two diagonals span a square of the box's height, so the cross does not stretch in
        // wide boxes.
        const auto sq = r.withSizeKeepingCentre (r.getHeight(), r.getHeight());
        juce::Path p;
        p.startNewSubPath (sq.getTopLeft());
        p.lineTo (sq.getBottomRight());
        p.startNewSubPath (sq.getTopRight());
        p.lineTo (sq.getBottomLeft());
        strokeIcon (g, p, c, 3.0f);
    }

    /** A small round push button with a glyph (mu, delay position). */
    Painter roundGlyph (juce::Colour lit, juce::String offGlyph, juce::String onGlyph)
    {
        return [lit, offGlyph, onGlyph] (juce::Graphics& g, juce::Rectangle<float> frame, bool on) {
            // The face is inset 2 pixels and sits over a shadow one pixel lower. When on, the face
            // is darker with a ring and glyph in the key colour; when off, it is lighter with a
            // faint white ring.
            const auto face = frame.reduced (2.0f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillEllipse (face.translated (0.0f, 1.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xff2b2d31 : 0xff4a4d53), face.getTopLeft(),
                                                     juce::Colour (0xff1b1c1f), face.getBottomLeft(), false));
            g.fillEllipse (face);
            g.setColour ((on ? lit : juce::Colours::white).withAlpha (on ? 0.8f : 0.15f));
            g.drawEllipse (face.reduced (1.0f), 1.5f);
            drawLegend (g, on ? onGlyph : offGlyph, face.getCentre(), face.getHeight() * 0.62f,
                        on ? lit.brighter (0.3f) : palette::legend);
        };
    }

    void sizeTab (juce::Graphics& g, juce::Rectangle<float> frame, bool on)
    {
        // A corner tab: the lower-right triangle carries the grip.
        juce::Path tab;
        // The triangle's right angle is at the bottom-right corner, and its other two corners are
        // inset 2 pixels.
        tab.startNewSubPath (frame.getRight(), frame.getY() + 2.0f);
        tab.lineTo (frame.getRight(), frame.getBottom());
        tab.lineTo (frame.getX() + 2.0f, frame.getBottom());
        tab.closeSubPath();
        g.setColour (juce::Colour (on ? 0xff4a4d53 : 0xff2c2e33));
        g.fillPath (tab);

        for (int i = 1; i <= 3; ++i)
        {
            // Draws three diagonal grip lines with d at 24 %, 48 % and 72 % of the frame height.
            // Each line runs from 1.9 d left of the right edge near the bottom to d above the
            // bottom at the right edge. For example, the 50 x 24 frames of tab_size give d = 5.76,
            // 11.52 and 17.28.
            const float d = (float) i * frame.getHeight() * 0.24f;
            g.setColour ((on ? palette::gold : palette::legendDim).withAlpha (0.9f));
            g.drawLine (frame.getRight() - d * 1.9f, frame.getBottom() - 2.0f, frame.getRight() - 2.0f, frame.getBottom() - d, 1.6f);
        }
    }

    /** Two halves A and B, one of them highlighted (96 x 38). */
    void abSelector (juce::Graphics& g, bool aHighlighted)
    {
        // The key fills the 96 x 38 image, leaving 2 pixels at the sides and 3 at the top and
        // bottom. The gold tint and gold letter go to the chosen half, and the other letter is
        // dim.
        const juce::Rectangle<float> r (2.0f, 3.0f, 92.0f, 32.0f);
        drawKeyCap (g, r, false);
        auto half = [&] (bool left) { return left ? r.withWidth (r.getWidth() * 0.5f) : r.withLeft (r.getCentreX()); };
        const auto lit = half (aHighlighted).reduced (3.0f);
        g.setColour (palette::gold.withAlpha (0.18f));
        g.fillRoundedRectangle (lit, 5.0f);
        drawLegend (g, "A", half (true).getCentre(), 22.0f, aHighlighted ? palette::gold : palette::legendDim);
        drawLegend (g, "B", half (false).getCentre(), 22.0f, aHighlighted ? palette::legendDim : palette::gold);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine (r.getCentreX(), r.getY() + 5.0f, r.getCentreX(), r.getBottom() - 5.0f, 1.5f);
    }

    /** "Copy into" button: an arrow and the target slot's letter (64 x 38). */
    void abCopy (juce::Graphics& g, const char* target, bool gold)
    {
        // The gold variant uses the pressed key colours. The arrow runs from x 12 to 32 at the
        // key's middle height, and the slot letter is centred at x 45.
        const juce::Rectangle<float> r (2.0f, 3.0f, 60.0f, 32.0f);
        drawKeyCap (g, r, gold);
        const auto colour = gold ? palette::gold : palette::legendDim;
        juce::Path arrow;
        arrow.startNewSubPath (12.0f, 19.0f);
        arrow.lineTo (32.0f, 19.0f);
        arrow.startNewSubPath (26.0f, 13.0f);
        arrow.lineTo (32.0f, 19.0f);
        arrow.lineTo (26.0f, 25.0f);
        strokeIcon (g, arrow, colour, 2.6f);
        drawLegend (g, target, { 45.0f, 19.5f }, 20.0f, colour);
    }

    /** The oversampling-type display: the type's name and three position dots (110 x 38). */
    void oversamplingType (juce::Graphics& g, int index, const char* name)
    {
        // Draws a black display with a faint edge, and the name moved 8 pixels left of centre to
        // make room for the dots.
        const juce::Rectangle<float> r (2.0f, 3.0f, 106.0f, 32.0f);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);
        drawLegend (g, name, { r.getCentreX() - 8.0f, r.getCentreY() }, 17.0f, palette::drive.brighter (0.2f));

        for (int i = 0; i < 3; ++i)
        {
            // The dots stack at the right edge at y 11, 19 and 27. The one matching index is in
            // the drive colour; an index outside 0..2 lights none.
            const auto dot = juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ r.getRight() - 12.0f, r.getY() + 8.0f + 8.0f * (float) i });
            g.setColour (i == index ? palette::drive : palette::legendDim.withAlpha (0.4f));
            g.fillEllipse (dot);
        }
    }
} // namespace

void addButtonStrips (std::vector<Strip>& strips)
{
    // Each strip is moved into the list, so the order of the calls below is the order of the
    // strips.
    auto add = [&strips] (Strip strip) { strips.push_back (std::move (strip)); };
    // The LED uses the whole frame, so a 46 x 92 strip gives a 46 x 46 LED for each of its two
    // frames.
    auto led = [] (juce::Colour c) { return [c] (juce::Graphics& g, juce::Rectangle<float> f, bool on) { drawLed (g, f, c, on); }; };
    // Built from explicit UTF-8 bytes through CharPointer_UTF8, so the glyph does not depend on
    // how the source file is encoded.
    const juce::String mu (juce::CharPointer_UTF8 ("\xce\xbc"));

    add (toggleStrip ("button_panel_power", 120, 152, pill (palette::notchOne, "POWER")));
    add (toggleStrip ("button_top_power", 60, 76, topBarKey (palette::notchOne, powerIcon)));
    add (toggleStrip ("button_overdrive", 120, 152, pill (palette::drive, "DRIVE")));
    add (toggleStrip ("led_blue", 46, 92, led (palette::lpf)));
    add (toggleStrip ("led_green", 46, 92, led (palette::notchOne)));
    add (toggleStrip ("led_purple", 46, 92, led (palette::envelope)));
    add (toggleStrip ("led_red", 46, 92, led (palette::hpf)));
    add (toggleStrip ("button_phase_wet", 58, 76, topBarKey (palette::gold, [] (auto& g, auto r, auto c) { phaseIcon (g, r, c, "W"); })));
    add (toggleStrip ("button_phase_dry", 58, 76, topBarKey (palette::gold, [] (auto& g, auto r, auto c) { phaseIcon (g, r, c, "D"); })));
    add (toggleStrip ("button_sidechain", 58, 76, topBarKey (palette::envelope, sidechainIcon)));
    add (toggleStrip ("button_stepped", 60, 76, topBarKey (palette::lpf, stairsIcon)));
    add (toggleStrip ("button_menu", 62, 76, topBarKey (palette::legend, menuIcon)));
    add (toggleStrip ("button_test", 58, 76, topBarKey (palette::hpf, crossIcon)));
    // The two notch labels share words and colour and differ only in strip size.
    add (toggleStrip ("label_notch_bpf", 178, 100, choiceLegend (palette::notchOne, "BPF", "BELL")));
    add (toggleStrip ("label_notch_bpf_wide", 187, 98, choiceLegend (palette::notchOne, "BPF", "BELL")));
    // Capitals 7 px tall at the base size; the hyperdrive label is shown 13 % flatter than its
    // frames, so its lines are drawn taller to make up for it.
    add (toggleStrip ("label_alt_lpf", 121, 106, litLegend (palette::lpf, { "ALT", "LPF" }, 0.48f)));
    add (toggleStrip ("label_hyperdrive", 167, 108, litLegend (palette::drive, { "HYPER", "DRIVE" }, 0.55f)));
    // The same glyph is passed for both states, so only the face, ring and colour change.
    add (toggleStrip ("button_mu", 34, 68, roundGlyph (palette::drive, mu, mu)));
    // The OS text fills 95 % of the icon box's height.
    add (toggleStrip ("button_oversampling", 60, 76, topBarKey (palette::drive, [] (auto& g, auto r, auto c) {
                          drawLegend (g, "OS", r.getCentre(), r.getHeight() * 0.95f, c); })));
    add (toggleStrip ("button_delay_position", 34, 68, roundGlyph (palette::gold, "W", "D")));
    add (toggleStrip ("tab_size", 50, 48, sizeTab));

    // Each selector state and each copy button colour is a separate one-frame image rather than a
    // two-frame toggle.
    add (image ("ab_select_a", 96, 38, [] (juce::Graphics& g) { abSelector (g, true); }));
    add (image ("ab_select_b", 96, 38, [] (juce::Graphics& g) { abSelector (g, false); }));
    add (image ("ab_copy_a_grey", 64, 38, [] (juce::Graphics& g) { abCopy (g, "A", false); }));
    add (image ("ab_copy_a_gold", 64, 38, [] (juce::Graphics& g) { abCopy (g, "A", true); }));
    add (image ("ab_copy_b_grey", 64, 38, [] (juce::Graphics& g) { abCopy (g, "B", false); }));
    add (image ("ab_copy_b_gold", 64, 38, [] (juce::Graphics& g) { abCopy (g, "B", true); }));

    // The three displays differ only in the lit dot's index and the name shown.
    add (image ("os_type_vintage", 110, 38, [] (juce::Graphics& g) { oversamplingType (g, 0, "VINT."); }));
    add (image ("os_type_intel", 110, 38, [] (juce::Graphics& g) { oversamplingType (g, 1, "INTEL."); }));
    add (image ("os_type_hd", 110, 38, [] (juce::Graphics& g) { oversamplingType (g, 2, "HD"); }));
}
} // namespace art
