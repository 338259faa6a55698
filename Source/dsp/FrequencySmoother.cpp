#include "FrequencySmoother.h"

void FrequencySmoother::setTarget (double hz) noexcept
{
    postedTarget.store (hz, std::memory_order_relaxed);
    targetPosted.store (true, std::memory_order_release);
}

void FrequencySmoother::jumpTo (double hz) noexcept
{
    postedJump.store (hz, std::memory_order_relaxed);
    jumpPosted.store (true, std::memory_order_release);
    targetPosted.store (false, std::memory_order_relaxed);
}

void FrequencySmoother::resetTo (int rampSteps, double hz) noexcept
{
    postedRampLength.store (juce::jmax (0, rampSteps), std::memory_order_relaxed);
    postedReset.store (hz, std::memory_order_relaxed);
    resetPosted.store (true, std::memory_order_release);
    jumpPosted.store (false, std::memory_order_relaxed);
    targetPosted.store (false, std::memory_order_relaxed);
}

void FrequencySmoother::applyPending() noexcept
{
    if (resetPosted.exchange (false, std::memory_order_acquire))
    {
        rampLength = postedRampLength.load (std::memory_order_relaxed);
        smoother.reset (rampLength);
        smoother.setCurrentAndTargetValue (postedReset.load (std::memory_order_relaxed));
    }

    if (jumpPosted.exchange (false, std::memory_order_acquire))
    {
        smoother.setCurrentAndTargetValue (postedJump.load (std::memory_order_relaxed));
    }

    if (targetPosted.exchange (false, std::memory_order_acquire))
        smoother.setTargetValue (postedTarget.load (std::memory_order_relaxed));
}

double FrequencySmoother::getNextValue() noexcept
{
    applyPending();
    return smoother.getNextValue();
}

void FrequencySmoother::skip (int steps) noexcept
{
    if (steps > 0)
        smoother.skip (steps);
}
