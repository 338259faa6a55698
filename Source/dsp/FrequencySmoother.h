#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** A cut-off smoother that advances one step per block.

    Parameter handlers on any thread post targets, jumps and ramp-length changes; the
    audio thread applies them at its next step, so the smoother itself is only ever
    touched by one thread.
*/
class FrequencySmoother
{
public:
    //==============================================================================
    // Any thread.

    /** Glides to hz over the ramp length (jumps when the length is 0). */
    void setTarget (double hz) noexcept;

    /** Sets current and target to hz at once. */
    void jumpTo (double hz) noexcept;

    /** New ramp length in steps; current and target become hz, nothing pending. */
    void resetTo (int rampSteps, double hz) noexcept;

    //==============================================================================
    // Audio thread (or while no block runs).

    /** Applies what was posted since the last call. */
    void applyPending() noexcept;

    /** Applies what was posted, then advances one step. */
    double getNextValue() noexcept;

    /** Sets the target directly (audio-thread callers such as the envelope followers). */
    void setTargetNow (double hz) noexcept { smoother.setTargetValue (hz); }

    /** Advances several steps at once. */
    void skip (int steps) noexcept;

    double getCurrentValue() const noexcept { return smoother.getCurrentValue(); }
    double getTargetValue() const noexcept { return smoother.getTargetValue(); }
    int getRampLength() const noexcept { return rampLength; }
    bool isSmoothing() const noexcept { return smoother.isSmoothing(); }

private:
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> smoother;
    int rampLength = 0;

    std::atomic<int> postedRampLength { 0 };
    std::atomic<double> postedReset { 0.0 }, postedJump { 0.0 }, postedTarget { 0.0 };
    std::atomic<bool> resetPosted { false }, jumpPosted { false }, targetPosted { false };
};
