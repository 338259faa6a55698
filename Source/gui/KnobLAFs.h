#pragma once

#include "FilmstripKnobLAF.h"

/** The knob looks of the panel. They differ only in art and proportions. */

/** HPF, N/P1, N/P2 and LPF frequency knobs (and the stepped overlays). */
class FilterKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { hpf = 0, notchPeakOne = 1, notchPeakTwo = 2, lpf = 3 };
    FilterKnobLAF();
    void setKnobType (KnobTypes type) { setVariant ((int) type); }
};

/** The drive knob. */
class DriveKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { drive = 0 };
    DriveKnobLAF();
    void setKnobType (KnobTypes) { setVariant (0); }
};

/** Envelope-follower attack, release and amount. */
class ENVKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { envelopeOne = 0, envelopeTwo = 1 };
    ENVKnobLAF();
    void setKnobType (KnobTypes type) { setVariant ((int) type); }
};

/** HPF and LPF resonance. */
class ResKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { hpf = 0, lpf = 1 };
    ResKnobLAF();
    void setKnobType (KnobTypes type) { setVariant ((int) type); }
};

/** Mix and wet output. */
class OutMixKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { mix = 0, output = 1 };
    OutMixKnobLAF();
    void setKnobType (KnobTypes type) { setVariant ((int) type); }
};

/** The small knobs: wet delay, master out, EF levels. The type is ignored. */
class DelayKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { small = 0, alsoSmall = 1 };
    DelayKnobLAF();
    void setKnobType (KnobTypes) { setVariant (0); }
};

/** The two-position envelope route selectors. */
class EnvRouteKnobLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { routeOne = 0, routeTwo = 1 };
    EnvRouteKnobLAF();
    void setKnobType (KnobTypes type) { setVariant ((int) type); }
};

/** The six-position notch/peak curve selectors. */
class PeakNotchShapeTypeLAF : public FilmstripKnobLAF
{
public:
    enum KnobTypes { curveOne = 0, curveTwo = 1 };
    PeakNotchShapeTypeLAF();
    void setKnobType (KnobTypes type) { setVariant ((int) type); }
};

/** The three-position slide switches: slopes, ranges, EF speeds, drive route. Drawn on a
    horizontal linear slider whose track runs between the thumb's first and last positions in
    the art, so a click selects the position under it and a drag follows the pointer. No value
    label: the printed legends name the positions. */
class ThreeStateKnob : public FilmstripKnobLAF
{
public:
    enum KnobTypes { threeState = 0 };
    ThreeStateKnob();
    void setKnobType (KnobTypes) { setVariant (0); }

    /** The thumb's centre at the first and the last position, as fractions of the width. */
    static constexpr float firstPosition = 0.28f, lastPosition = 0.72f;

    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};
