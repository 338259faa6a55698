#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class VelaProcessor;

namespace vela
{
/** Environment variable that, when it holds a whole number, makes every new processor run
    its drifts from that seed (see seedDrifts). Offline comparisons of a hosted plug-in with
    the renderer use it; a normal session never sets it. */
inline constexpr const char* driftSeedVariable = "VELA_DRIFT_SEED";

/** The seed named by VELA_DRIFT_SEED, if it is set to a whole number. */
std::optional<juce::int64> driftSeedFromEnvironment();

/** Makes the processor's drifts repeatable: they draw from a generator seeded with `seed`
    and their clock is the host's play position (in milliseconds from the sample position)
    instead of the wall clock. Without a play position the clock stands at 0. Two processors
    seeded alike, given the same state, audio, blocks and positions, give identical output.
    Call while no block runs. */
void seedDrifts (VelaProcessor& processor, juce::int64 seed);
} // namespace vela
