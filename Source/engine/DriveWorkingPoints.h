#pragma once

#include "modules/DynamicsModule.h"
#include "modules/SaturatorModule.h"

/** The fixed settings the overdrive path gives its saturator and dynamics modules, for a
    drive D (0..1) and an "OD Type" (0 or 1), set in a fixed order, and the preparation of
    each module with its settings. */
namespace vela::workingpoints
{
/** The settings the working points follow. */
struct Point
{
    float drive, mix;
    int odType; ///< 0 or 1 ("OD Type")
};

/** The rate, largest block and channel counts the modules are prepared for. */
struct Preparation
{
    int sampleRate, blockSize, inputChannels, outputChannels;
};

enum class Saturator
{
    main,
    di,
    inverseDI,
    side
};

/** g(x) = 10^-0.95 + (10^0.3 - 10^-0.95) x / 10, in single precision. */
float shelfGain (float x) noexcept;

/** The saturator's column: input saturation logic through mix (the side saturator's
    mid/side choice is set by its owner before this). */
void applySaturator (SaturatorModule& module, Saturator which, float drive, int odType, float mixKnob);

/** The dynamics module's settings, in their order; the times are in seconds. */
void applyDynamics (DynamicsModule& module, float drive, int odType);

/** What the drive knob alone sets on the dynamics module (always the "OD Type" 0 formulas). */
void applyDynamicsDrive (DynamicsModule& module, float drive);

/** Each prepares its module (on the output channels; the dynamics module on both counts)
    and then sets its working point. Allocate; never while a block runs. */
void prepareSaturatorModule (SaturatorModule& mainSaturator, const Preparation& sizes, const Point& point);
void prepareSaturatorModuleDI (SaturatorModule& diSaturator, const Preparation& sizes, const Point& point);
void prepareSaturatorModuleInvDI (SaturatorModule& inverseDiSaturator, const Preparation& sizes, const Point& point);
void prepareDynamicsModule (DynamicsModule& dynamics, const Preparation& sizes, const Point& point);
} // namespace vela::workingpoints
