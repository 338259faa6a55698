/*
 * Turns the processor's state into one lit LED on a ring drawn from an 80-frame art strip, and
 * repaints only what changed. readInputs takes a snapshot of parameter copies and published
 * cut-offs into an Inputs; valueFor turns it into a normalised value for the ring's type;
 * positionFor bends that value by the ring's curve; frameFor maps it to a frame, dark when
 * inactive and mirrored when reversed. refresh stores the value and compares the new frame with
 * paintedFrame, which only paint updates, then asks for a whole or a boxed repaint. setKnobType
 * picks the strip and resets paintedFrame, and the constructor calls it before anything is drawn.
 */
#include "LedCircleComponent.h"

#include "plugin/VelaProcessor.h"

using vela::ParamIndex;

namespace
{
    constexpr float hpfLow = 20.0f, hpfHigh = 7500.0f;
    constexpr float lpfLow = 40.0f;
    constexpr float notchPeakLow = 20.0f, notchPeakHigh = 20000.0f;

    // Both notch/peak types share one strip. Reaching the return after the switch also covers any
    // value outside the enum.
    const char* stripFor (LedCircleComponent::KnobTypes type)
    {
        switch (type)
        {
            case LedCircleComponent::hpf: return "ring_hpf";
            case LedCircleComponent::lpf: return "ring_lpf";
            case LedCircleComponent::drive: return "ring_drive";
            case LedCircleComponent::notchPeakOne:
            case LedCircleComponent::notchPeakTwo: break;
        }

        return "ring_notch";
    }

    /** A notch/peak frequency within its decade when the decade range is on, else within 20..20000. */
    float notchPeakValue (float f, bool rangeOn, int range) noexcept
    {
        if (! rangeOn)
            return (f - notchPeakLow) / (notchPeakHigh - notchPeakLow);

        // Position 0 or below selects 20 Hz, 1 selects 200 Hz, and any other value selects 2000
        // Hz. For example, range 1 with f = 650 gives (650 - 200) / (2000 - 200) = 0.25. Without a
        // range the result is not clamped here; positionFor clamps it later.
        const float decadeStart = range <= 0 ? 20.0f : (range == 1 ? 200.0f : 2000.0f);
        const float decadeEnd = 10.0f * decadeStart;

        if (f > decadeEnd)
            return 1.0f;

        return (juce::jmax (f, decadeStart) - decadeStart) / (decadeEnd - decadeStart);
    }

    /** Pulls a position towards the middle by different amounts below and above it. */
    float towardsMiddle (float p, float below, float above) noexcept
    {
        // Below 0.5 the gap to the middle shrinks by `below`, and above it by `above`. For
        // example, p = 0.2 with below 0.06 gives 0.2 + 0.3 * 0.06 = 0.218. p = 1 with above 0.09
        // gives 1 - 0.5 * 0.09 = 0.955. Exactly 0.5 stays put.
        return p < 0.5f ? p + (0.5f - p) * below : p + (p - 0.5f) * (-above);
    }
} // namespace

// Until the first refresh the LPF ring shows its top and every other ring its bottom.
LedCircleComponent::LedCircleComponent (VelaProcessor& p, KnobTypes type)
    : processor (p), knobType (type), value (type == lpf ? 1.0f : 0.0f)
{
    // The ring lies over its knob; the knob must keep getting the mouse.
    setInterceptsMouseClicks (false, false);
    setKnobType (type);
}

LedCircleComponent::~LedCircleComponent() = default;

void LedCircleComponent::setKnobType (KnobTypes type)
{
    knobType = type;
    frames.setStrip (stripFor (type));
    // frameFor scales positions by frameCount, so a strip of another length would light the wrong
    // LEDs.
    jassert (frames.getNumFrames() == frameCount);
    // With -1 the next refresh counts as a whole repaint, whatever frame was shown before.
    paintedFrame = -1;
    repaint();
}

//==============================================================================
LedCircleComponent::Inputs LedCircleComponent::readInputs (const VelaProcessor& p)
{
    // `v` gives the raw parameter value, and `on` treats any non-zero value as switched on.
    auto v = [&p] (ParamIndex i) { return p.getParameterValue (i); };
    auto on = [&p] (ParamIndex i) { return p.getParameterValue (i) != 0.0f; };

    Inputs in;
    in.hpfRoute = v (ParamIndex::paramEnvelopeSwitch);
    in.lpfRoute = v (ParamIndex::paramEnvelopeSwitch2);
    in.hpfOn = on (ParamIndex::pHpfAvtBtn);
    in.lpfOn = on (ParamIndex::paramHighcutOnOffButton);
    in.followerOneOn = on (ParamIndex::paramEnvOneOnOffButton);
    in.followerTwoOn = on (ParamIndex::paramEnvTwoOnOffButton);
    in.notchPeakOneOn = on (ParamIndex::paramRangeInOutOneSlider);
    in.notchPeakTwoOn = on (ParamIndex::paramRangeInOutTwoSlider);
    in.rangeOneOn = on (ParamIndex::paramRangeOneOnOffButton);
    in.rangeTwoOn = on (ParamIndex::paramRangeTwoOnOffButton);
    // Rounded, so that 0, 1 and 2 select the decades in notchPeakValue.
    in.rangeOne = juce::roundToInt (v (ParamIndex::paramRangeOneState));
    in.rangeTwo = juce::roundToInt (v (ParamIndex::paramRangeTwoState));
    in.stepped = on (ParamIndex::paramSteppedButton);
    in.drive = v (ParamIndex::paramDriveSlider);

    // The published cut-offs are written once per block by the audio thread; reading them
    // never touches the smoothers themselves.
    for (int i = 0; i < 4; ++i)
        in.smoothed[i] = p.getTelemetry().getSmoothedCutoff (i);

    // A parameter's copy is the frequency its handler last stored for the filter.
    in.knob[0] = v (ParamIndex::pHpfSldr);
    in.knob[1] = v (ParamIndex::paramHighCutoff);
    in.knob[2] = v (ParamIndex::paramNotchPeakOne);
    in.knob[3] = v (ParamIndex::paramNotchPeakTwo);
    in.lpfEnd = p.getLpfRangeEnd();
    return in;
}

float LedCircleComponent::valueFor (KnobTypes type, const Inputs& in) noexcept
{
    switch (type)
    {
        case hpf:
        {
            float f = in.knob[0];

            // The HPF follows envelope one only when the route is 0 and both the filter and the
            // follower are on. The smoothed cut-off is then clamped to the knob's 20..7500 Hz and,
            // in stepped mode, snapped to a step. For example, a knob at 3770 Hz gives (3770 - 20)
            // / 7480 ≈ 0.501.
            if (in.hpfRoute == 0.0f && in.hpfOn && in.followerOneOn)
            {
                f = juce::jlimit (hpfLow, hpfHigh, in.smoothed[0]);

                if (in.stepped)
                    f = VelaEngine::hpfStep (f);
            }

            return (f - hpfLow) / (hpfHigh - hpfLow);
        }

        case lpf:
        {
            // Keeps the divisor at 1 or more even if the published end falls to 40 Hz or below.
            // For example, with an end of 20000 a knob at 10020 Hz gives (10020 - 40) / 19960 =
            // 0.5.
            const float end = juce::jmax (lpfLow + 1.0f, in.lpfEnd);
            float f = in.knob[1];

            // The LPF follows envelope two in the opposite route sense to the HPF: when the route
            // is non-zero.
            if (in.lpfRoute != 0.0f && in.lpfOn && in.followerTwoOn)
            {
                f = juce::jlimit (lpfLow, end, in.smoothed[1]);

                if (in.stepped)
                    f = VelaEngine::lpfStep (f, end);
            }

            return (f - lpfLow) / (end - lpfLow);
        }

        case notchPeakOne:
        {
            // Follower one moves N/P1 when the route is non-zero, the setting in which it leaves
            // the HPF alone. Otherwise the knob's frequency is shown.
            const bool moving = in.hpfRoute != 0.0f && in.followerOneOn && in.notchPeakOneOn;
            return notchPeakValue (moving ? in.smoothed[2] : in.knob[2], in.rangeOneOn, in.rangeOne);
        }

        case notchPeakTwo:
        {
            // Follower two moves N/P2 when its route is 0, the setting in which the LPF does not
            // follow it.
            const bool moving = in.lpfRoute == 0.0f && in.followerTwoOn && in.notchPeakTwoOn;
            return notchPeakValue (moving ? in.smoothed[3] : in.knob[3], in.rangeTwoOn, in.rangeTwo);
        }

        case drive:
            break;
    }

    // The drive parameter is used as it stands; positionFor clamps it to 0..1.
    return in.drive;
}

float LedCircleComponent::positionFor (KnobTypes type, float v) noexcept
{
    v = juce::jlimit (0.0f, 1.0f, v);

    switch (type)
    {
        case hpf:
            // For example, v = 0.25 gives 0.25^0.55 ≈ 0.4665, which the pull turns into ≈ 0.4685,
            // and frameFor then gives round(0.4685 * 79) = frame 37.
            return towardsMiddle (std::pow (v, 0.55f), 0.06f, 0.09f);

        case lpf:
        {
            const float p = std::pow (v, 0.45f);
            // Pulls towards the middle by 0.038 on both sides, but by 0.15 for v up to 0.1. For
            // example, v = 0 gives 0.075, and v = 1 gives 1 - 0.5 * 0.038 = 0.981.
            return p - (p - 0.5f) * (v > 0.1f ? 0.038f : 0.15f);
        }

        case notchPeakOne:
            return towardsMiddle (std::pow (v, 0.45f), 0.06f, 0.06f);

        case notchPeakTwo:
            return towardsMiddle (std::pow (v, 0.45f), 0.062f, 0.06f);

        case drive:
            break;
    }

    // Drive uses no curve, only the pull.
    return towardsMiddle (v, 0.07f, 0.09f);
}

int LedCircleComponent::frameFor (KnobTypes type, float v, bool active, bool isReversed) noexcept
{
    // The curves keep every active position between 0.03 and 0.981, that is frames 2 to 77 in
    // either direction, so frame 0 only ever means dark.
    if (! active)
        return 0;

    // For example, position 0.25 gives round(19.75) = 20, and a reversed ring shows 79 - 20 = 59.
    const int frame = juce::roundToInt (positionFor (type, v) * (float) (frameCount - 1));
    return isReversed ? (frameCount - 1) - frame : frame;
}

int LedCircleComponent::getFrameIndex() const noexcept
{
    return frameFor (knobType, value, ringActive != 0, reversed != 0);
}

//==============================================================================
bool LedCircleComponent::refresh()
{
    return refresh (readInputs (processor));
}

bool LedCircleComponent::refresh (const Inputs& in)
{
    // A ring without a parent checks itself instead.
    const OnScreen parentOnScreen (getParentComponent() != nullptr ? *getParentComponent() : *static_cast<juce::Component*> (this));
    return refresh (in, parentOnScreen);
}

bool LedCircleComponent::refresh (const Inputs& in, const OnScreen& panelOnScreen)
{
    // Stored even when nothing is repainted, so getValue always follows the processor.
    value = valueFor (knobType, in);

    // Only a ring on screen whose LEDs changed (or whose size changed) is drawn again. Several
    // frames show the same LEDs: one that looks like the drawn one is not drawn again.
    const int frame = getFrameIndex();
    // paintedFrame is still -1 until the first paint, or after setKnobType.
    const bool whole = sizeChanged != 0 || paintedFrame < 0;

    // This test comes before the on-screen check, so a ring whose LEDs did not change never asks
    // the window system.
    if (! whole && frames.firstAlike (frame) == frames.firstAlike (paintedFrame))
        return false;

    // Off screen, sizeChanged and paintedFrame stay as they are, so the next refresh on screen
    // still sees the pending change.
    if (! isVisible() || ! panelOnScreen())
        return false;

    if (whole)
    {
        sizeChanged = 0;
        repaint();
        return true;
    }

    // Drawn only around the LEDs that changed (one box: a repaint of many small boxes costs the
    // renderer more than their pixels).
    repaint (frames.difference (paintedFrame, frame, frameBox()).getBounds());
    return true;
}

juce::Rectangle<float> LedCircleComponent::frameBox() const noexcept
{
    const auto frameSize = frames.getFrameSize();

    // An empty box makes paint draw nothing.
    if (frameSize.getWidth() <= 0)
        return {};

    const auto width = (float) ringWidth;
    // Height follows the strip's aspect; for example, 400 by 300 px frames at a ringWidth of 280
    // give 210. ringHeight plays no part.
    const auto height = width * (float) frameSize.getHeight() / (float) frameSize.getWidth();
    return juce::Rectangle<float> (width, height).withCentre (getLocalBounds().toFloat().getCentre());
}

void LedCircleComponent::paint (juce::Graphics& g)
{
    const int frame = getFrameIndex();
    // Recorded before the guard below, so a frame that was not drawn still counts as painted.
    paintedFrame = frame;

    const auto box = frameBox();

    if (! juce::isPositiveAndBelow (frame, frames.getNumFrames()) || box.isEmpty())
        return;

    frames.draw (g, frame, box);
}
