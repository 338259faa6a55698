#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The "DELAY" stage: an integer delay of up to 44100 samples whose length glides.

    The delay is ramped as an integer in 1/10000-sample units over one second (at least
    44100 samples), so a change sweeps instead of jumping. A new time is taken at the next
    block (or reset), at the rate prepared by then; only the last of several counts.
*/
class WetDelay
{
public:
    static constexpr int capacity = 44101;
    static constexpr int maximumDelay = capacity - 1;
    static constexpr std::int64_t unitsPerSample = 10000;

    WetDelay();

    /** Sizes the per-channel positions and clears the line; a new time applies at once. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the line; the delay jumps to its target. */
    void reset() noexcept;

    /** The delay in milliseconds, from the next block on. */
    void setDelayMs (float milliseconds) noexcept;

    /** Delay in samples for a time in ms at a rate: clamp (ms / 1000 × rate, 0, 44100). */
    static double delaySamplesFor (float milliseconds, double sampleRate) noexcept;

    /** Delays the buffer in place. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** The ramp's current value in samples (integer part is what is read). */
    double getCurrentDelay() const noexcept { return (double) current / (double) unitsPerSample; }
    std::int64_t getTargetUnits() const noexcept { return target; }
    int getRampLength() const noexcept { return rampLength; }

private:
    void takeNewDelay() noexcept;

    /** Writes one channel's run of samples into its history and replaces each with the
        sample `delay` samples before it. */
    void delayRun (int channel, double* samples, int numSamples, int delay) noexcept;

    // Per channel: the last `capacity` samples in a ring, and where the next one goes.
    juce::AudioBuffer<double> history;
    std::vector<int> writeIndex;
    double sampleRate = 44100.0;
    int preparedChannels = 0;
    int rampLength = 44100;

    // Integer ramp in 1/10000-sample units.
    std::int64_t current = 0, target = 0, step = 0;
    int countdown = 0;

    float delayMs = 0.0f;
    bool delayChanged = true;
};
