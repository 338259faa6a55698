#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** What the signal path publishes for the editor, the tools and the tests: written by the
    engine (on the audio thread, or while preparing), read on any thread without a lock. */
class EngineTelemetry
{
public:
    /** The four cut-offs as the filters used them in the last block: HPF, LPF, N/P1, N/P2 (Hz). */
    float getSmoothedCutoff (int filter) const noexcept { return cutoffs[(size_t) juce::jlimit (0, 3, filter)].load (std::memory_order_relaxed); }

    /** The last block's envelope of follower 0 or 1, in dB above the detector's threshold. */
    float getEnvelope (int follower) const noexcept { return envelopes[follower == 0 ? 0 : 1].load(); }

    /** The last drift value, -0.01 .. 0.01. */
    float getDriftValue() const noexcept { return drift.load(); }

    /** The output limiter's gain reduction in dB, as the meter shows it. */
    float getLimiterMeterValue() const noexcept { return limiterMeterDb.load (std::memory_order_relaxed); }

    /** Which of the four half-band oversamplers (x1, x2, x4, x8) the last block's "Intel." or
        "HD" setting ran. */
    int getOversamplerIndex() const noexcept { return oversamplerIndex.load (std::memory_order_relaxed); }

private:
    friend class VelaEngine;

    std::array<std::atomic<float>, 4> cutoffs {};
    std::array<std::atomic<float>, 2> envelopes {};
    std::atomic<float> drift { 0.0f };
    std::atomic<float> limiterMeterDb { 0.0f };
    std::atomic<int> oversamplerIndex { 0 };
};
