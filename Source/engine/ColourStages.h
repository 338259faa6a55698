#pragma once

#include "dsp/HalfBandOversampler.h"
#include "dsp/MDelayLine.h"
#include "dsp/OverSampling.h"
#include "modules/CascadeSaturator.h"
#include "modules/Stk.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <utility>

/** The two colour stages (A before the filters, B after) with the oversampling around them,
    and the dry path's delays that keep the dry signal in line with the wet one's latency.
    "Vint." oversamples twice with the own polyphase pair; "Intel." and "HD" use half-band
    oversamplers with JUCE's filters (x2, and as high as the rate allows). */
class ColourStages
{
public:
    ColourStages (stk::Stk& sampleRateContext, int numChannels);

    /** Sizes the oversamplers for blocks of up to blockSize samples at the rate and the dry
        delays for the longest latency of them; call updateOSDelayForDryBuffer afterwards. */
    void prepare (const juce::dsp::ProcessSpec& spec, int sampleRate, int blockSize, int numChannels, int outputChannels);

    /** Clears the saturators' DC trackers, the oversamplers and the dry delays. */
    void reset() noexcept;

    /** One drift step: colour B's drives times the drift factor. */
    void applyDrift (float factor) noexcept;

    /** Colour stage 1 (A) or 2 (B), oversampled as the OS switch and type ask. */
    void processColourStage (juce::AudioBuffer<double>& wet, int stage, bool oversampling, int type) noexcept;

    /** Picks the oversampler for the OS settings and sets the dry delays to its latency.
        Audio thread (or while preparing): nothing is resized. */
    void updateOSDelayForDryBuffer (bool oversampling, int type, int sampleRate) noexcept;

    /** The latency both stages add for the OS settings, in samples. Any thread, once prepared. */
    int latencyFor (bool oversampling, int type, int sampleRate) const noexcept
    {
        const auto [one, two] = dryDelaysFor (oversampling, type, sampleRate);
        return one + two;
    }

    /** Delays the dry signal by the colour stages' latency. */
    void processDryDelays (juce::AudioBuffer<double>& dry) noexcept;

    /** Which of the four half-band oversamplers (x1, x2, x4, x8) the "Intel." and "HD" types use. */
    int getOversamplerIndex() const noexcept { return oversamplerIndex.load (std::memory_order_relaxed); }

    /** Which half-band oversampler (0 = x1 .. 3 = x8) an OS setting uses at a sample rate. */
    static int oversamplerIndexFor (bool oversamplingOn, int type, int sampleRate) noexcept;

private:
    std::pair<int, int> dryDelaysFor (bool oversampling, int type, int sampleRate) const noexcept;

    CascadeSaturator colourA, colourB1, colourB2;

    OverSampling vintageOne, vintageTwo;
    juce::AudioBuffer<double> vintageBufferOne, vintageBufferTwo;
    // One per factor, as each keeps its own history when the type or rate switches between them.
    std::array<std::unique_ptr<HalfBandOversampler>, 4> oversamplersA, oversamplersB;
    std::atomic<int> oversamplerIndex { 0 };
    MDelayLine dryDelayOne, dryDelayTwo;
};
