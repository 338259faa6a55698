#pragma once

#include "dsp/HalfBandOversampler.h"
#include "dsp/OverSampling.h"
#include "modules/CascadeSaturator.h"
#include "modules/Stk.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <utility>

/** The two colour stages (A before the filters, B after) with the oversampling around them.
    "Vint." oversamples twice with the own polyphase pair; "Intel." and "HD" use the own
    half-band oversamplers (x2, and as high as the rate allows). */
class ColourStages
{
public:
    ColourStages (stk::Stk& sampleRateContext, int numChannels);

    /** Sizes the oversamplers for blocks of up to blockSize samples at the rate; call
        selectOversampling afterwards. */
    void prepare (int sampleRate, int blockSize, int numChannels, int outputChannels);

    /** Clears the saturators' DC trackers and the oversamplers. */
    void reset() noexcept;

    /** One drift step: colour B's drives times the drift factor. */
    void applyDrift (float factor) noexcept;

    /** Colour stage 1 (A) or 2 (B), oversampled as the OS switch and type ask. */
    void processColourStage (juce::AudioBuffer<double>& wet, int stage, bool oversampling, int type) noexcept;

    /** Picks the oversamplers for the OS settings. Ones that were not in use start from
        silence, never from the history of their last use. Audio thread (or while preparing):
        nothing is allocated, and the cost does not grow with the prepared block size. */
    void selectOversampling (bool oversampling, int type, int sampleRate) noexcept;

    /** The oversamplers in use start from silence (the wet path comes back on). Audio thread. */
    void restartOversampling() noexcept;

    /** The latency both stages add for the OS settings, in samples. Any thread, once prepared. */
    int latencyFor (bool oversampling, int type, int sampleRate) const noexcept
    {
        const auto [one, two] = stageLatenciesFor (oversampling, type, sampleRate);
        return one + two;
    }

    /** The longest latency any OS setting adds at the prepared rate. */
    int getLongestLatency() const noexcept { return longestLatency; }

    /** Which of the four half-band oversamplers (x1, x2, x4, x8) the "Intel." and "HD" types use. */
    int getOversamplerIndex() const noexcept { return oversamplerIndex; }

    /** Which half-band oversampler (0 = x1 .. 3 = x8) an OS setting uses at a sample rate. */
    static int oversamplerIndexFor (bool oversamplingOn, int type, int sampleRate) noexcept;

private:
    std::pair<int, int> stageLatenciesFor (bool oversampling, int type, int sampleRate) const noexcept;

    CascadeSaturator colourA, colourB1, colourB2;

    OverSampling vintageOne, vintageTwo;
    juce::AudioBuffer<double> vintageBufferOne, vintageBufferTwo;
    // One per factor, as each keeps its own history when the type or rate switches between them.
    std::array<std::unique_ptr<HalfBandOversampler>, 4> oversamplersA, oversamplersB;
    int oversamplerIndex = 0; // what selectOversampling chose; the telemetry publishes it
    int selection = -1; // -1 none, 0 "Vint.", 1..3 a half-band factor
    int longestLatency = 0;
};
