#pragma once

#include "ArtFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VelaProcessor;

/** An LED ring around one of the panel's main knobs. On each refresh (the panel's 30 ms tick)
    it reads where its filter really runs (the published, envelope-moved cut-off, or the knob's
    frequency when nothing moves it) and lights the matching LED. It only ever reads the processor.

    The panel places it, writes its size after each layout, refreshes it and switches
    `ringActive` with the power and filter-on buttons. */
class LedCircleComponent : public juce::Component
{
public:
    enum KnobTypes
    {
        hpf = 0,
        lpf = 1,
        notchPeakOne = 2,
        notchPeakTwo = 3,
        drive = 4
    };

    LedCircleComponent (VelaProcessor&, KnobTypes);
    ~LedCircleComponent() override;

    /** Chooses the strip of a ring type; its frames are drawn when shown. */
    void setKnobType (KnobTypes);
    KnobTypes getKnobType() const noexcept { return knobType; }

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Reads the processor and stores the ring's normalised value; on screen, when the ring's
        LEDs differ from those last drawn, repaints the LEDs that changed (the whole ring when
        its size changed). Returns true when it asked for a repaint. A ring that did not move
        costs a few reads. */
    bool refresh();

    /** The normalised position the ring shows (0..1, before the ring's curve). */
    float getValue() const noexcept { return value; }

    /** The frame paint would draw now. */
    int getFrameIndex() const noexcept;

    int getNumFrames() const noexcept { return frames.getNumFrames(); }

    /** The ring's art. */
    const ArtFrames& getArtFrames() const noexcept { return frames; }

    //==============================================================================
    /** What a ring's value depends on: the processor's parameter copies and published cut-offs. */
    struct Inputs
    {
        float hpfRoute = 0.0f, lpfRoute = 0.0f;             // "EF1 ROUTE", "EF2 ROUTE"
        bool hpfOn = true, lpfOn = true;                    // "HPF ACTV", "LPF ACTV"
        bool followerOneOn = false, followerTwoOn = false;  // "EF1 ACTV", "EF2 ACTV"
        bool notchPeakOneOn = true, notchPeakTwoOn = true;  // "N/P1 ACTV", "N/P2 ACTV"
        bool rangeOneOn = false, rangeTwoOn = false;        // "RNG1 ACTV", "RNG2 ACTV"
        int rangeOne = 0, rangeTwo = 0;                     // "RNG1", "RNG2"
        bool stepped = false;                               // "STEP ACTV"
        float drive = 0.0f;                                 // "DRV"
        float smoothed[4] {};                               // HPF, LPF, N/P1, N/P2 as the filters run
        float knob[4] {};                                   // the knobs' last frequencies
        float lpfEnd = 20000.0f;                            // upper end of the LPF's range
    };

    /** The inputs as the processor holds them now. */
    static Inputs readInputs (const VelaProcessor&);

    /** Whether a component is on screen, asked of the window system only when first needed:
        Component::isShowing() asks the X server whether the window is minimised, a round trip
        per call. One check serves every ring of a tick, and a tick that draws nothing asks
        nothing. */
    class OnScreen
    {
    public:
        explicit OnScreen (const juce::Component& c) noexcept : component (c) {}

        bool operator()() const
        {
            if (known < 0)
                known = component.isShowing() ? 1 : 0;

            return known != 0;
        }

    private:
        const juce::Component& component;
        mutable int known = -1;
    };

    /** refresh() with inputs read once for every ring of the panel; `panelOnScreen` checks the
        ring's parent. */
    bool refresh (const Inputs&);
    bool refresh (const Inputs&, const OnScreen& panelOnScreen);

    /** A ring's normalised value (0..1 within its knob's range; not yet clamped). */
    static float valueFor (KnobTypes, const Inputs&) noexcept;

    /** Where on the ring (0..1) a value lights an LED: the ring's curve and its pull towards
        the middle, which lines the lit LED up with the knob's pointer in the art. */
    static float positionFor (KnobTypes, float value) noexcept;

    /** The frame for a value: 0 (dark) when inactive, else the position on 79 steps,
        mirrored for a reversed ring. */
    static int frameFor (KnobTypes, float value, bool active, bool reversed) noexcept;

    static constexpr int frameCount = 80;

    //==============================================================================
    int reversed = 0;       ///< 1 for the LPF ring, whose art runs the other way
    int ringActive = 1;     ///< 0 darkens the ring
    int sizeChanged = 0;
    double ringWidth = 280.0, ringHeight = 261.0;

private:
    /** Where the frame is drawn: its aspect kept at the ring's width, centred in the component. */
    juce::Rectangle<float> frameBox() const noexcept;

    VelaProcessor& processor;
    KnobTypes knobType;
    ArtFrames frames;
    float value;
    int paintedFrame = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedCircleComponent)
};
