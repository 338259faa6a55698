#pragma once

#include "dsp/Decibels.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** A gain stage whose level changes glide linearly, sample by sample, over a fixed time
    (rampSeconds, longer than the on/off crossfade), so a level change never clicks however
    the host splits the audio into blocks. A glide that spans several blocks carries on across
    them; a new level set during a glide starts a new one from where the gain stands.
    process() picks the level up at the start of its block. */
class MasterGain
{
public:
    /** How long a level change takes. */
    static constexpr double rampSeconds = 0.02;

    /** The glide in samples at a sample rate (at least 1). */
    static int rampLengthFor (double sampleRate) noexcept;

    /** Sets the level to glide to from the next block on. */
    void setLevelGain (double linearGain) noexcept { level = linearGain; }
    void setLevelDecibels (double dB) noexcept { setLevelGain (vela::decibelsToGain (dB)); }

    /** Sets the level and puts the gain there at once: the next block starts without a glide. */
    void setLevelGainWithoutRamp (double linearGain) noexcept;

    /** A fixed factor applied on top of the level. */
    void setScale (float newScale) noexcept { scale = newScale; }

    /** Glides evenly in decibels instead of in gain (both ends above 0). Two stages that glide
        to reciprocal levels this way keep a product of exactly 1 all through the glide, as the
        bias and its compensation must. Not while a block runs. */
    void setGlidesInDecibels (bool shouldGlideInDecibels) noexcept { glideInDecibels = shouldGlideInDecibels; }

    /** The level set last (where any glide heads). */
    double getLevel() const noexcept { return level; }

    /** The gain the next processed sample gets, before the scale. */
    double getCurrentLevel() const noexcept { return current; }

    /** The glide's length at the prepared rate, then as reset(). Not while a block runs. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    /** Ends any glide: the gain sits at the level. */
    void reset() noexcept;

    /** Applies the gain in place: the glide where one runs, then a plain multiply (nothing at
        gain 1, a clear at gain 0). */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

private:
    float scale = 1.0f;
    double level = 1.0;

    // The glide from `start` to `target` over rampLength samples, of which
    // `position` are done; `current` is the gain the next sample gets.
    double current = 1.0, target = 1.0, start = 1.0;
    int rampLength = rampLengthFor (44100.0);
    int position = rampLength;
    bool glideInDecibels = false;
};
