/*
 * Builds the panel's knob looks by handing FilmstripKnobLAF a geometry and one strip name per
 * variant. make fills the geometry from positional figures, defaulting the box to 85 x 84. The
 * small knobs also get a top-left slider area and a label on the parent. ThreeStateKnob drops the
 * value label and narrows its slider bounds to the thumb's travel.
 */
#include "KnobLAFs.h"

namespace
{
    // Argument order: frame count, art width, centre divisor, text width, text height, text
    // centre, font height, then the default box.
    KnobArtGeometry make (int frames, float artWidth, float centreYDivisor,
                          float textWidth, float textHeight, float textCentreY, float labelFont,
                          float defaultWidth = 85.0f, float defaultHeight = 84.0f)
    {
        KnobArtGeometry g;
        g.frameCount = frames;
        g.artWidth = artWidth;
        g.centreYDivisor = centreYDivisor;
        g.textWidth = textWidth;
        g.textHeight = textHeight;
        g.textCentreY = textCentreY;
        g.labelFont = labelFont;
        g.defaultWidth = defaultWidth;
        g.defaultHeight = defaultHeight;
        return g;
    }
} // namespace

FilterKnobLAF::FilterKnobLAF()
    : FilmstripKnobLAF (make (180, 1.0f, 2.4f, 0.45f, 0.1f, 0.94f, 0.09f),
                        { "knob_filter_hpf", "knob_filter_np1", "knob_filter_np2", "knob_filter_lpf" })
{
}

DriveKnobLAF::DriveKnobLAF()
    : FilmstripKnobLAF (make (180, 1.0f, 2.4f, 0.75f, 0.2f, 0.9f, 0.16f), { "knob_drive" })
{
}

ENVKnobLAF::ENVKnobLAF()
    : FilmstripKnobLAF (make (160, 1.0f, 2.5f, 0.75f, 0.35f, 0.85f, 0.16f), { "knob_env_1", "knob_env_2" })
{
}

ResKnobLAF::ResKnobLAF()
    : FilmstripKnobLAF (make (140, 1.0f, 2.5f, 0.75f, 0.25f, 0.92f, 0.16f), { "knob_res_hpf", "knob_res_lpf" })
{
}

OutMixKnobLAF::OutMixKnobLAF()
    : FilmstripKnobLAF (make (180, 1.0f, 2.2f, 0.9f, 0.15f, 0.92f, 0.15f), { "knob_mix", "knob_output" })
{
}

namespace
{
    KnobArtGeometry smallKnob()
    {
        // The hover label is wider than the knob ("17.1 ms", "-12.0dB" with capitals 7 px tall
        // at the base size): it lies on the panel, centred under the knob.
        auto g = make (140, 0.6f, 2.8f, 2.2f, 0.4f, 0.85f, 0.36f);
        g.textBoxHeight = 0.5f;
        // The slider's hit area is the top-left quarter of the box: 42 x 42 at the default 85 x
        // 84.
        g.sliderAreaTopLeftQuarter = true;
        g.labelOnParent = true;
        return g;
    }
} // namespace

DelayKnobLAF::DelayKnobLAF()
    : FilmstripKnobLAF (smallKnob(), { "knob_small" })
{
}

EnvRouteKnobLAF::EnvRouteKnobLAF()
    : FilmstripKnobLAF (make (2, 1.0f, 0.0f, 0.75f, 0.25f, 0.9f, 0.16f), { "knob_route_1", "knob_route_2" })
{
}

PeakNotchShapeTypeLAF::PeakNotchShapeTypeLAF()
    : FilmstripKnobLAF (make (6, 0.7541f, 0.0f, 0.75f, 0.35f, 0.85f, 0.16f, 92.0f, 91.0f),
                        { "knob_curve_1", "knob_curve_2" })
{
}

ThreeStateKnob::ThreeStateKnob()
    : FilmstripKnobLAF (make (3, 1.0f, 0.0f, 1.0f, 0.38f, 0.9f, 0.19f, 60.0f, 80.0f), { "switch_three" })
{
    // Without a value label, configureSlider gives the slide switch no text box at all.
    hasValueLabel = false;
}

juce::Slider::SliderLayout ThreeStateKnob::getSliderLayout (juce::Slider& s)
{
    auto layout = FilmstripKnobLAF::getSliderLayout (s);
    const double w = getLookWidth();
    // At a width of 60, the track runs from 17 (16.8 rounded) to 43 (43.2 rounded), giving bounds
    // (17, 0, 26, 80) for an 80 px height; jmax keeps both sizes at least 1.
    const int start = juce::roundToInt (firstPosition * w), end = juce::roundToInt (lastPosition * w);
    layout.sliderBounds = { start, 0, juce::jmax (1, end - start), juce::jmax (1, (int) getLookHeight()) };
    return layout;
}
