/*
 * Builds the knob and switch filmstrips and appends them to the caller's list. Each strip carries
 * its name, pixel size, frame count and a drawing callback. rotaryStrip maps a frame index to a
 * proportion of travel for drawKnob. selectorStrip maps it to one fixed angle per frame for
 * drawKnobAtAngle, and threeStateStrip paints a slide switch itself. addKnobStrips sets up one
 * KnobStyle per family and changes its fields between calls, which works because every callback
 * keeps its own copy of the style.
 */
#include "ArtCatalogue.h"
#include "ArtKit.h"

namespace art
{
namespace
{
    /** A rotary filmstrip: frame i shows proportion i / (frames - 1). */
    Strip rotaryStrip (const char* name, int width, int height, int frames, KnobStyle style, float shiftUp = 0.0f)
    {
        // The height is the whole strip, frames times frame height: 41040 for 180 frames gives 228
        // px frames. The lambda copies style, so later edits to the caller's KnobStyle leave this
        // strip unchanged.
        return { name, width, height, frames, [frames, style, shiftUp] (juce::Graphics& g, juce::Rectangle<float> frame, int i) {
                    // Frame 0 draws proportion 0 and the last frame 1; with 180 frames, frame 90
                    // draws 90 / 179 ≈ 0.503. The knob is inset by 1 px and raised by shiftUp.
                    drawKnob (g, frame.reduced (1.0f).translated (0.0f, -shiftUp), (float) i / (float) (frames - 1), style);
                } };
    }

    /** A selector pointing at a fixed angle per frame. */
    Strip selectorStrip (const char* name, int width, int height, std::vector<float> anglesInDegrees, KnobStyle style)
    {
        // One frame per angle, in the order given, so frame i points at anglesInDegrees[i].
        const int frames = (int) anglesInDegrees.size();
        return { name, width, height, frames, [angles = std::move (anglesInDegrees), style] (juce::Graphics& g, juce::Rectangle<float> frame, int i) {
                    // Frames need not be square (122 x 123 for knob_route_1), so the knob is drawn
                    // in the largest centred square, here 122 x 122.
                    const float side = juce::jmin (frame.getWidth(), frame.getHeight());
                    drawKnobAtAngle (g, frame.withSizeKeepingCentre (side, side), juce::degreesToRadians (angles[(size_t) i]), style);
                } };
    }

    /** The three-position slide switch: lever in the upper half, the lower half left clear
        so the legends printed on the panel show through. */
    Strip threeStateStrip()
    {
        // Three frames of 173 x 92 (276 / 3), one per position; i indexes positions[] below, so it
        // must stay 0 to 2.
        return { "switch_three", 173, 276, 3, [] (juce::Graphics& g, juce::Rectangle<float> frame, int i) {
            const float fx = frame.getX(), fy = frame.getY(), w = frame.getWidth(), h = frame.getHeight();
            // The slot spans 18% to 82% of the width and 18% to 42% of the height. With the corner
            // at half its height its ends are fully round: 22.1 px tall, 11 px radius in a 92 px
            // frame.
            const juce::Rectangle<float> slot (fx + w * 0.18f, fy + h * 0.18f, w * 0.64f, h * 0.24f);
            const float corner = slot.getHeight() * 0.5f;

            // Recessed slot.
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            g.fillRoundedRectangle (slot, corner);
            // A rim just outside the slot, dark at the top and faintly light at the bottom, so the
            // slot reads as sunk into the panel.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black, slot.getTopLeft(),
                                                     juce::Colours::white.withAlpha (0.12f), slot.getBottomLeft(), false));
            g.drawRoundedRectangle (slot.expanded (1.0f), corner, 1.5f);

            // Position dots above the slot.
            const float positions[] = { 0.28f, 0.5f, 0.72f };
            for (int p = 0; p < 3; ++p)
            {
                const float x = fx + w * positions[p];
                // Only the dot of the frame's own position is lit; the other two are dimmed.
                g.setColour (p == i ? palette::legend : palette::legendDim.withAlpha (0.6f));
                g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ x, fy + h * 0.08f }));
            }

            // Thumb.
            const float thumbX = fx + w * positions[i];
            // The thumb is centred on the slot's middle, 30% down the frame, and is 40% tall, so
            // it covers 10% to 50% and leaves the lower half clear.
            const auto thumb = juce::Rectangle<float> (w * 0.17f, h * 0.4f).withCentre ({ thumbX, slot.getCentreY() });
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // Shadow first, 2.5 px lower, so the thumb painted next hides all but its lower edge.
            g.fillRoundedRectangle (thumb.translated (0.0f, 2.5f), 4.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dce0), thumb.getTopLeft(),
                                                     juce::Colour (0xff5d6066), thumb.getBottomLeft(), false));
            g.fillRoundedRectangle (thumb, 4.0f);
            // Five grip lines, 14% of the thumb's height apart, inset 4 px from each side.
            for (int r = -2; r <= 2; ++r)
            {
                const float y = thumb.getCentreY() + (float) r * thumb.getHeight() * 0.14f;
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                g.drawLine (thumb.getX() + 4.0f, y, thumb.getRight() - 4.0f, y, 1.2f);
            }
        } };
    }
} // namespace

// Strips are appended in a fixed order. Changing a style between push_back calls affects only the
// strips pushed after the change.
void addKnobStrips (std::vector<Strip>& strips)
{
    // No printed scale: the LED ring around the knob is its scale. The knob's 114 x 140 box is
    // centred at y 220 with the art's centre at 140 / 2.4 below its top, the ring is centred at
    // y 205: the knob is drawn that much higher in its frame (228 art px for 114) to sit in
    // the middle of its ring.
    KnobStyle filter;
    filter.size = 0.6f;
    filter.scale = false;
    // Worked through: 140 / 2.4 = 58.33 and the box's top is 220 - 70 = 150, so the art centre
    // sits 3.33 units below the ring's 205. Doubled for 228 art px per 114 units, the knob is
    // raised 6.67 px.
    const float ringOffset = (228.0f / 114.0f) * (140.0f / 2.4f - (205.0f - (220.0f - 70.0f)));

    const std::pair<const char*, juce::Colour> filterKnobs[] = {
        { "knob_filter_hpf", palette::hpf },
        { "knob_filter_np1", palette::notchOne },
        { "knob_filter_np2", palette::notchTwo },
        { "knob_filter_lpf", palette::lpf },
    };

    // filter is reused; each strip has captured its own copy, so only the accent differs among the
    // four.
    for (const auto& [name, colour] : filterKnobs)
    {
        filter.accent = colour;
        strips.push_back (rotaryStrip (name, 228, 41040, 180, filter, ringOffset));
    }

    KnobStyle drive;
    drive.accent = palette::drive;
    drive.size = 0.72f;
    drive.scale = true;
    drive.cap = juce::Colour (0xff4a3f36);
    strips.push_back (rotaryStrip ("knob_drive", 130, 23220, 180, drive));

    KnobStyle envelope;
    envelope.accent = palette::envelope;
    envelope.size = 0.78f;
    strips.push_back (rotaryStrip ("knob_env_1", 85, 13440, 160, envelope));
    // A small hue turn sets the second envelope knob apart from the first.
    envelope.accent = palette::envelope.withRotatedHue (0.06f);
    strips.push_back (rotaryStrip ("knob_env_2", 84, 13440, 160, envelope));

    KnobStyle resonance;
    resonance.size = 0.74f;
    resonance.scale = true;
    resonance.accent = palette::hpf;
    strips.push_back (rotaryStrip ("knob_res_hpf", 102, 14280, 140, resonance));
    resonance.accent = palette::lpf;
    strips.push_back (rotaryStrip ("knob_res_lpf", 102, 14280, 140, resonance));

    KnobStyle output;
    output.size = 0.74f;
    output.scale = true;
    output.accent = palette::legend;
    strips.push_back (rotaryStrip ("knob_mix", 116, 20880, 180, output));
    output.accent = palette::gold;
    strips.push_back (rotaryStrip ("knob_output", 116, 20880, 180, output));

    KnobStyle small;
    small.size = 0.9f;
    small.accent = palette::legend;
    strips.push_back (rotaryStrip ("knob_small", 29, 3920, 140, small));

    KnobStyle selector;
    selector.chickenHead = true;
    selector.size = 0.62f;
    selector.cap = juce::Colour (0xff2e3035);
    selector.accent = palette::envelope;
    // Two positions, 45 degrees each side of straight up.
    strips.push_back (selectorStrip ("knob_route_1", 122, 246, { -45.0f, 45.0f }, selector));
    strips.push_back (selectorStrip ("knob_route_2", 123, 246, { -45.0f, 45.0f }, selector));

    // Pointing at the six curve legends printed around the knob.
    const std::vector<float> curveAngles { -85.0f, -53.0f, -20.0f, 20.0f, 54.0f, 85.0f };
    // These changes come after the route selectors were built, so those keep size 0.62 and the
    // envelope accent.
    selector.size = 0.8f;
    selector.accent = palette::notchOne;
    strips.push_back (selectorStrip ("knob_curve_1", 92, 552, curveAngles, selector));
    selector.accent = palette::notchTwo;
    strips.push_back (selectorStrip ("knob_curve_2", 92, 552, curveAngles, selector));

    strips.push_back (threeStateStrip());
}
} // namespace art
