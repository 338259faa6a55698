#include "WetDelay.h"

WetDelay::WetDelay() = default;

void WetDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = (int) spec.numChannels;
    line.prepare (spec);
    rampLength = sampleRate >= 44100.0 ? (int) std::floor (sampleRate) : 44100;
    reset();
}

void WetDelay::reset() noexcept
{
    line.reset();
    applyPosted();
    current = target;
    countdown = 0;
}

void WetDelay::setDelayMs (float milliseconds) noexcept
{
    postedMs.store (milliseconds, std::memory_order_relaxed);
    posted.store (true, std::memory_order_release);
}

double WetDelay::delaySamplesFor (float milliseconds, double rate) noexcept
{
    const double samples = (double) milliseconds / 1000.0 * rate;
    return std::isfinite (samples) ? juce::jlimit (0.0, (double) maximumDelay, samples) : 0.0;
}

void WetDelay::applyPosted() noexcept
{
    if (! posted.exchange (false, std::memory_order_acquire))
        return;

    const auto newTarget = (std::int64_t) (delaySamplesFor (postedMs.load (std::memory_order_relaxed), sampleRate)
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
    step = (target - current) / rampLength;
}

void WetDelay::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyPosted();

    const int numSamples = buffer.getNumSamples();
    // Channels beyond the prepared count pass undelayed.
    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);

    for (int i = 0; i < numSamples; ++i)
    {
        if (countdown > 0)
        {
            --countdown;
            current = countdown == 0 ? target : current + step;
        }

        const auto delay = (double) (current / unitsPerSample);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            line.pushSample (ch, data[i]);
            data[i] = line.popSample (ch, delay, true);
        }
    }
}
