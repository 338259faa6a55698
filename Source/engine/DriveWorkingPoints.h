#pragma once

#include "modules/DynamicsModule.h"
#include "modules/SaturatorModule.h"

/** The fixed settings the overdrive path gives its saturator and dynamics modules, for a
    drive D (0..1) and an "OD Type" (0 or 1), written through the modules' parameter
    interfaces in a fixed order. */
namespace vela::workingpoints
{
enum class Saturator
{
    main,
    di,
    inverseDI,
    side
};

/** g(x) = 10^-0.95 + (10^0.3 - 10^-0.95) x / 10, in single precision. */
float shelfGain (float x) noexcept;

/** The saturator's column: "insatlog" through "mix" (the side saturator's "midside" is
    set by its owner before this). */
void applySaturator (SaturatorModule& module, Saturator which, float drive, int odType, float mixKnob);

/** The dynamics module's settings, in their order; the times are in seconds. */
void applyDynamics (DynamicsModule& module, float drive, int odType);

/** What the drive knob alone sets on the dynamics module (always the "OD Type" 0 formulas). */
void applyDynamicsDrive (DynamicsModule& module, float drive);
} // namespace vela::workingpoints
