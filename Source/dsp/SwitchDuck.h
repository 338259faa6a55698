#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

/** A short dip in level around a switch that changes the signal at once (a filter topology, the
    oversampling and its latency, a phase flip): the level falls to silence over the fade
    length, the switch takes effect there, and the level comes back over the same length.
    So a switch sounds like a brief fade, never like a click, whatever the block size.

    Audio thread only, but for prepare.
*/
class SwitchDuck
{
public:
    /** Fade length each way in samples (at least 1); the level is full. */
    void prepare (int fadeSamples) noexcept
    {
        length = juce::jmax (1, fadeSamples);
        reset();
    }

    /** Full level, nothing waiting. */
    void reset() noexcept
    {
        position = length;
        state = State::idle;
    }

    /** A switch is waiting: the level heads for silence from where it stands. */
    void requestSwitch() noexcept { state = State::fadingOut; }

    /** Samples until silence while a switch waits (0: silent now, time to switch); otherwise
        the largest int. */
    int samplesToSilence() const noexcept
    {
        return state == State::fadingOut ? position : std::numeric_limits<int>::max();
    }

    /** The switch took effect: the level stays at silence for holdSamples more (while what the
        switch restarted, such as an oversampler's filters, fills with the signal), then comes
        back over the fade length. */
    void switched (int holdSamples = 0) noexcept
    {
        hold = juce::jmax (0, holdSamples);
        state = hold > 0 ? State::holding : State::fadingIn;
    }

    bool isIdle() const noexcept { return state == State::idle; }
    int getLength() const noexcept { return length; }

    /** The level, 0..1, at the next sample. */
    double getLevel() const noexcept { return (double) position / (double) length; }

    /** Applies the level to the first numChannels channels, stepping it per sample. */
    void process (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
    {
        if (state == State::idle)
            return;

        const int channels = juce::jmin (numChannels, buffer.getNumChannels());

        for (int i = 0; i < numSamples; ++i)
        {
            const double level = (double) position / (double) length;

            for (int ch = 0; ch < channels; ++ch)
                buffer.getWritePointer (ch)[i] *= level;

            advance();
        }
    }

private:
    enum class State { idle, fadingOut, holding, fadingIn };

    void advance() noexcept
    {
        switch (state)
        {
            case State::fadingOut: position = juce::jmax (0, position - 1); break;
            case State::holding:   state = --hold > 0 ? State::holding : State::fadingIn; break;
            case State::fadingIn:
                if (++position >= length)
                {
                    position = length;
                    state = State::idle;
                }
                break;
            case State::idle: break;
        }
    }

    int length = 1, position = 1, hold = 0;
    State state = State::idle;
};
