#pragma once

#include <array>
#include <optional>

/** The decisions behind the panel's interlocks, as plain functions of values: which frequency a
    stepped knob's position selects, the LPF knob's range at the sample rate's limit, where a
    decade range puts the notch/peak knob and its frequency, what the alternative LPF does to the
    slope knob, and what the power switch lights. They hold no state and touch no component or
    processor; VelaGUI reads the controls, asks these, and applies the answers inside the user's
    gesture. */
namespace PanelInterlocks
{
/** A knob's range in Hz. */
struct HzRange
{
    double start = 20.0, end = 20000.0;

    bool operator== (const HzRange& other) const noexcept { return start == other.start && end == other.end; }
};

//==============================================================================
/** The HPF step (0 .. 10) and the LPF step (1 .. 11, 11 being "OPEN") a frequency takes. */
int hpfStepFor (float hz) noexcept;
int lpfStepFor (float hz) noexcept;

/** The frequency the HPF's stepped knob selects at a position, or nothing outside 0 .. 10. */
std::optional<double> hpfFrequencyOfStep (int step) noexcept;

/** The frequency the LPF's stepped knob selects at a position: steps 1 .. 10 from the table,
    11 the LPF's upper limit; nothing outside 1 .. 11. */
std::optional<double> lpfFrequencyOfStep (int step, double lpfLimitHz) noexcept;

/** The LPF knob's drag sensitivity in pixels: in stepped mode it turns finer under the overlay,
    otherwise it feels like every knob (dragWidths of its own width). */
int lpfDragSensitivity (bool steppedModeOn, float dragWidths, int knobWidth) noexcept;

//==============================================================================
/** The LPF knob at the sample rate's upper limit. */
struct LpfLimit
{
    HzRange range;                          ///< the knob's range
    double doubleClickValue = 20000.0;      ///< where a double-click returns the knob
    std::optional<double> clampStoredTo;    ///< the value the stored LPF must be lowered to, if any
};

/** What the LPF's limit does to its knob and, with clampStoredValue, to a stored value above it. */
LpfLimit lpfLimitFor (double storedHz, double limitHz, bool clampStoredValue) noexcept;

//==============================================================================
/** A notch/peak knob's range: the decade of the range switch's position (0: 20 .. 200 Hz,
    1: 200 .. 2000 Hz, 2: 2000 .. 20000 Hz) while the range is on, else the full 20 .. 20000 Hz. */
HzRange decadeRange (bool rangeOn, int position) noexcept;

/** A frequency carried into a decade position: moved by whole decades from the decade it
    stands in to the same place in the new one, and held within the new decade's range. */
double frequencyInDecade (float hz, int position) noexcept;

//==============================================================================
/** The LPF slope knob: the alternative LPF has no selectable slope, so it is hidden and disabled. */
struct SlopeKnob
{
    bool enabled = true;
    float alpha = 1.0f;
};

SlopeKnob lpfSlopeKnobFor (bool alternativeLpfOn) noexcept;

//==============================================================================
/** The rings in the order of LedCircleComponent::KnobTypes. */
enum Ring { hpfRing = 0, lpfRing, notchPeakOneRing, notchPeakTwoRing, driveRing, numRings };

/** A filter ring is lit when its section is on and the panel is powered. */
constexpr bool isRingLit (bool powered, bool sectionOn) noexcept { return powered && sectionOn; }

/** Every ring with the power switch: the four filter rings follow their sections (HPF, LPF,
    N/P1, N/P2 on), the drive ring the power alone. */
std::array<bool, numRings> litRings (bool powered, const std::array<bool, 4>& sectionsOn) noexcept;

/** The switches' art with the power: 1 (their disabled frames) while it is off, else 0. */
constexpr int disabledArtFor (bool powered) noexcept { return powered ? 0 : 1; }
} // namespace PanelInterlocks
