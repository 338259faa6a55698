/*
 * Implements the panel's stateless rules: frequencies to and from the stepped knobs through the
 * shared step tables, the LPF knob's range at a limit, decade ranges and moving a frequency into
 * one, the slope knob's state, and which rings light. Each function only maps its arguments to a
 * result.
 */
#include "PanelInterlocks.h"

#include "engine/SteppedFrequencies.h"

#include <juce_core/juce_core.h>

namespace PanelInterlocks
{
namespace
{
    constexpr double lpfKnobLow = 20.0;
} // namespace

int hpfStepFor (float hz) noexcept
{
    return vela::steps::hpfStepOf (hz);
}

int lpfStepFor (float hz) noexcept
{
    return vela::steps::lpfStepOf (hz);
}

std::optional<double> hpfFrequencyOfStep (int step) noexcept
{
    // The HPF table is read directly at positions 0 to 10.
    if (step < 0 || step > 10)
        return std::nullopt;

    return (double) vela::steps::hpfHz[step];
}

std::optional<double> lpfFrequencyOfStep (int step, double lpfLimitHz) noexcept
{
    // LPF positions start at 1, so position 1 reads table entry 0.
    if (step >= 1 && step <= 10)
        return (double) vela::steps::lpfHz[step - 1];

    if (step == vela::steps::lpfOpenStep)
        return lpfLimitHz;

    return std::nullopt;
}

int lpfDragSensitivity (bool steppedModeOn, float dragWidths, int knobWidth) noexcept
{
    // For example, 2.5 widths of a 40 px knob give 100 px. The result never goes below 1 px.
    return steppedModeOn ? 1200 : juce::jmax (1, (int) (dragWidths * (float) knobWidth));
}

//==============================================================================
LpfLimit lpfLimitFor (double storedHz, double limitHz, bool clampStoredValue) noexcept
{
    LpfLimit result;
    result.range = { lpfKnobLow, limitHz };
    result.doubleClickValue = limitHz;

    // For example, a stored 22000 Hz with a 20000 Hz limit is lowered to 20000 when asked; at or
    // below the limit nothing is clamped.
    if (clampStoredValue && storedHz > limitHz)
        result.clampStoredTo = limitHz;

    return result;
}

//==============================================================================
HzRange decadeRange (bool rangeOn, int position) noexcept
{
    if (! rangeOn)
        return {};

    switch (position)
    {
        case 0: return { 20.0, 200.0 };
        case 1: return { 200.0, 2000.0 };
        case 2: return { 2000.0, 20000.0 };
        default: break;
    }

    // Any position other than 0, 1 or 2 falls back to the full 20 .. 20000 Hz.
    return {};
}

double frequencyInDecade (float f, int position) noexcept
{
    // In float, as the knob has always computed it: the result is bit for bit what it was.
    if (position == 0)
    {
        // For example, at position 1 a frequency of 50 Hz becomes 500 Hz, while 25000 Hz is left
        // alone and then held at 2000 Hz. At an unknown position the frequency is only held within
        // 20 .. 20000 Hz.
        if (f >= 200.0f && f < 2000.0f)        f /= 10.0f;
        else if (f >= 2000.0f && f < 20000.0f) f /= 100.0f;
    }
    else if (position == 1)
    {
        if (f < 200.0f)                        f *= 10.0f;
        else if (f >= 2000.0f && f < 20000.0f) f /= 10.0f;
    }
    else if (position == 2)
    {
        if (f >= 20.0f && f < 200.0f)          f *= 100.0f;
        else if (f >= 200.0f && f < 2000.0f)   f *= 10.0f;
    }

    // A frequency outside every decade (above 20 kHz, or below 20 Hz for the top decade) ends
    // at the edge of the new one, where the knob would hold it.
    const auto range = decadeRange (true, position);
    return juce::jlimit (range.start, range.end, (double) f);
}

//==============================================================================
SlopeKnob lpfSlopeKnobFor (bool alternativeLpfOn) noexcept
{
    // The alternative LPF disables the knob and makes it fully transparent.
    return { ! alternativeLpfOn, alternativeLpfOn ? 0.0f : 1.0f };
}

std::array<bool, numRings> litRings (bool powered, const std::array<bool, 4>& sectionsOn) noexcept
{
    // The drive ring has no section switch, so it lights whenever the panel is powered.
    return { isRingLit (powered, sectionsOn[0]), isRingLit (powered, sectionsOn[1]), isRingLit (powered, sectionsOn[2]),
             isRingLit (powered, sectionsOn[3]), isRingLit (powered, true) };
}
} // namespace PanelInterlocks
