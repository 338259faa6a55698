#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** A gain stage that ramps linearly across one block from the previous level to the
    new one, so a level change never clicks. The level may be set from any thread. */
class MasterGain
{
public:
    /** Sets the level to use from the next block on (linear gain). */
    void setLevel (double newLevel) noexcept { level.store (newLevel, std::memory_order_relaxed); }

    /** Sets level and previous level at once: the next block starts without a ramp.
        Audio thread or while not processing. */
    void setLevelWithoutRamp (double newLevel) noexcept;

    /** A fixed factor applied on top of the level. */
    void setScale (float newScale) noexcept { scale.store (newScale, std::memory_order_relaxed); }

    double getLevel() const noexcept { return level.load (std::memory_order_relaxed); }
    double getPreviousLevel() const noexcept { return previousLevel; }

    void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }

    /** Forgets any pending ramp: the next block runs at the current level. */
    void reset() noexcept { previousLevel = getLevel(); }

    /** Applies the gain in place: a ramp when the level changed, else a plain multiply
        (nothing at gain 1, a clear at gain 0). */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

private:
    std::atomic<float> scale { 1.0f };
    std::atomic<double> level { 1.0 };
    double previousLevel = 1.0;
};
