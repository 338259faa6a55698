/*
 * Delays each prepared channel by a whole number of samples, read from a per-channel ring of 44101
 * samples. The length is ramped in 1/10000-sample units so that a change glides instead of
 * jumping. setDelayMs only stores a time and raises a flag. takeNewDelay turns that time into a
 * target at the start of each process call, or in reset, and starts a ramp of rampLength samples.
 * process sends whole blocks through delayRun while the ramp is idle, and one sample per channel
 * at a time while it moves.
 */
#include "WetDelay.h"

#include <utility>

WetDelay::WetDelay() = default;

void WetDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = (int) spec.numChannels;
    history.setSize (juce::jmax (1, preparedChannels), capacity);
    writeIndex.assign ((size_t) juce::jmax (1, preparedChannels), 0);
    // The ramp lasts one second at the prepared rate but never fewer than 44100 samples: 48000 Hz
    // gives 48000, and 22050 Hz gives 44100.
    rampLength = sampleRate >= 44100.0 ? (int) std::floor (sampleRate) : 44100;
    reset();
}

void WetDelay::reset() noexcept
{
    history.clear();
    std::fill (writeIndex.begin(), writeIndex.end(), 0);
    // A pending time is taken before target is copied, so prepare and reset jump straight to the
    // newest setting.
    takeNewDelay();
    current = target;
    countdown = 0;
}

void WetDelay::setDelayMs (float milliseconds) noexcept
{
    delayMs = milliseconds;
    delayChanged = true;
}

double WetDelay::delaySamplesFor (float milliseconds, double rate) noexcept
{
    const double samples = (double) milliseconds / 1000.0 * rate;
    // 10 ms at 48000 Hz gives 480 samples; 2000 ms gives 96000, clamped to 44100; a NaN or
    // infinite product gives 0.
    return std::isfinite (samples) ? juce::jlimit (0.0, (double) maximumDelay, samples) : 0.0;
}

void WetDelay::takeNewDelay() noexcept
{
    if (! std::exchange (delayChanged, false))
        return;

    const auto newTarget = (std::int64_t) (delaySamplesFor (delayMs, sampleRate)
                                           * (double) unitsPerSample);

    if (newTarget == target)
        return;

    target = newTarget;

    if (rampLength <= 0)
    {
        current = target;
        countdown = 0;
        return;
    }

    countdown = rampLength;
    // Integer division drops a remainder, but the last ramp step sets current to target exactly.
    // For example, 0 to 480 samples (4,800,000 units) over 48000 samples gives a step of 100
    // units.
    step = (target - current) / rampLength;
}

void WetDelay::delayRun (int channel, double* samples, int numSamples, int delay) noexcept
{
    double* ring = history.getWritePointer (channel);
    int w = writeIndex[(size_t) channel];

    if (delay == 0)
    {
        // No delay: the samples stay as they are and only go into the history.
        for (int done = 0; done < numSamples;)
        {
            const int n = juce::jmin (numSamples - done, capacity - w);
            std::copy (samples + done, samples + done + n, ring + w);
            done += n;
            w = (w + n) % capacity;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            ring[w] = samples[i];
            // Writing before reading lets a delay of 44100 reach the slot after w, which still
            // holds the sample from 44100 samples ago; this is why capacity is maximumDelay plus
            // one.
            const int r = w - delay;
            samples[i] = ring[r < 0 ? r + capacity : r];
            w = w + 1 == capacity ? 0 : w + 1;
        }
    }

    writeIndex[(size_t) channel] = w;
}

void WetDelay::process (juce::AudioBuffer<double>& buffer) noexcept
{
    takeNewDelay();

    const int numSamples = buffer.getNumSamples();
    // Channels beyond the prepared count pass undelayed.
    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    // Truncates the ramp to whole samples, so fractional progress is heard only once it crosses a
    // sample boundary.
    auto delayNow = [this] { return (int) juce::jlimit ((std::int64_t) 0, (std::int64_t) maximumDelay, current / unitsPerSample); };

    // A steady delay: whole runs at once.
    if (countdown == 0)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            delayRun (ch, buffer.getWritePointer (ch), numSamples, delayNow());

        return;
    }

    // A gliding delay moves every sample.
    for (int i = 0; i < numSamples; ++i)
    {
        if (countdown > 0)
        {
            --countdown;
            current = countdown == 0 ? target : current + step;
        }

        const int delay = delayNow();

        for (int ch = 0; ch < numChannels; ++ch)
            delayRun (ch, buffer.getWritePointer (ch) + i, 1, delay);
    }
}
