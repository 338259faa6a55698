/*
 * Glide targets, jumps and resets with a new ramp length are stored as flagged requests and reach
 * the linear smoother only in applyRequests, which getNextValue calls before each step. A reset
 * drops any pending jump and target, and a jump drops a pending target.
 */
#include "FrequencySmoother.h"

#include <utility>

void FrequencySmoother::setTargetHz (double hz) noexcept
{
    requestedTargetHz = hz;
    targetRequested = true;
}

void FrequencySmoother::jumpToHz (double hz) noexcept
{
    requestedJumpHz = hz;
    jumpRequested = true;
    targetRequested = false;
}

void FrequencySmoother::resetToHz (int rampSteps, double hz) noexcept
{
    requestedRampLength = juce::jmax (0, rampSteps);
    requestedResetHz = hz;
    resetRequested = true;
    jumpRequested = false;
    targetRequested = false;
}

void FrequencySmoother::applyRequests() noexcept
{
    // The reset goes first, so a jump or target requested after resetToHz still lands on top of
    // it.
    if (std::exchange (resetRequested, false))
    {
        rampLength = requestedRampLength;
        smoother.reset (rampLength);
        smoother.setCurrentAndTargetValue (requestedResetHz);
    }

    if (std::exchange (jumpRequested, false))
        smoother.setCurrentAndTargetValue (requestedJumpHz);

    if (std::exchange (targetRequested, false))
        smoother.setTargetValue (requestedTargetHz);
}

double FrequencySmoother::getNextValue() noexcept
{
    applyRequests();
    return smoother.getNextValue();
}

void FrequencySmoother::skip (int steps) noexcept
{
    if (steps > 0)
        smoother.skip (steps);
}
