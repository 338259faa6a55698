#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A cut-off smoother that advances one step per control period.

    A setting's target, jump or new ramp length is taken at the next step, not at once: the
    envelope followers move the target between steps and must not be overtaken by a knob
    change made at the start of a block that falls inside a control period.
*/
class FrequencySmoother
{
public:
    //==============================================================================
    // Requests, taken at the next step.

    /** Glides to hz over the ramp length (jumps when the length is 0). */
    void setTargetHz (double hz) noexcept;

    /** Sets current and target to hz at once. */
    void jumpToHz (double hz) noexcept;

    /** New ramp length in steps; current and target become hz, no other request left. */
    void resetToHz (int rampSteps, double hz) noexcept;

    //==============================================================================
    // Immediate.

    /** Takes the requests made since the last call. */
    void applyRequests() noexcept;

    /** Takes the requests, then advances one step. */
    double getNextValue() noexcept;

    /** Sets the target at once (the envelope followers, at the end of a control period). */
    void setTargetHzNow (double hz) noexcept { smoother.setTargetValue (hz); }

    /** Advances several steps at once. */
    void skip (int steps) noexcept;

    double getCurrentValue() const noexcept { return smoother.getCurrentValue(); }
    double getTargetValue() const noexcept { return smoother.getTargetValue(); }
    int getRampLength() const noexcept { return rampLength; }
    bool isSmoothing() const noexcept { return smoother.isSmoothing(); }

private:
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> smoother;
    int rampLength = 0;

    // The requests, taken in this order: a reset, then a jump, then a target.
    int requestedRampLength = 0;
    double requestedResetHz = 0.0, requestedJumpHz = 0.0, requestedTargetHz = 0.0;
    bool resetRequested = false, jumpRequested = false, targetRequested = false;
};
