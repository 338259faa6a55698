#pragma once

#include "ParameterAssignment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class VelaProcessor;

namespace velarender
{
/** Everything one render needs. The processor is configured in this order: drift seed,
    state blob (or the default preset a new instance loads), assignments, then prepared
    offline for the input's sample rate and the block size. */
struct RenderRequest
{
    juce::AudioBuffer<float> input; ///< 1 or 2 channels
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> sidechain; ///< empty, or 1 or 2 channels at the same rate
    juce::MemoryBlock state;            ///< a state blob; empty for the default preset
    std::vector<Assignment> assignments;
    int blockSize = 512;
    bool keepLatency = false;
    std::optional<juce::int64> seed;
    std::function<void (double fraction)> progress; ///< called now and then, 0..1
};

/** The cut-offs the filters used during one block. */
struct CutoffPoint
{
    double seconds;
    std::array<float, 4> hz; ///< HPF, LPF, N/P1, N/P2
};

struct RenderResult
{
    juce::AudioBuffer<float> output; ///< as many channels as the input
    int latencySamples = 0;          ///< what the processor reported
    std::vector<CutoffPoint> cutoffs;
    std::array<bool, 4> filterActive{}; ///< HPF, LPF, N/P1, N/P2 switched on
    juce::MemoryBlock finalState;       ///< the processor's state after the assignments
};

/** True when the blob is a state of this plug-in. */
bool isPluginState (const juce::MemoryBlock& blob);

/** Applies the seed, state and assignments of a request to a processor (not yet prepared). */
void configure (VelaProcessor& processor, const RenderRequest& request);

/** Runs the input through a new processor. The reported latency is trimmed from the
    output so it lines up with the input, unless keepLatency is set. */
RenderResult render (const RenderRequest& request);

/** A play head that reports a position the caller advances, always playing. */
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    juce::int64 samplePosition = 0;
    double sampleRate = 48000.0;

    juce::Optional<PositionInfo> getPosition() const override;
};
} // namespace velarender
