/*
 * Reads an optional drift seed from the environment and gives a processor repeatable drifts: a
 * generator seeded with it and a clock taken from the host's play position.
 */
#include "DriftSeed.h"

#include "VelaProcessor.h"

#include <memory>

namespace vela
{
std::optional<juce::int64> driftSeedFromEnvironment()
{
    const auto text = juce::SystemStats::getEnvironmentVariable (driftSeedVariable, {}).trim();

    // At most 18 characters, so the number fits a 64-bit integer; "-12" passes, "1.5" is refused.
    if (text.isEmpty() || !text.containsOnly ("-0123456789") || text.length() > 18)
        return std::nullopt;

    return text.getLargeIntValue();
}

void seedDrifts (VelaProcessor& processor, juce::int64 seed)
{
    // Shared, so the engine's callback keeps the generator alive after this returns.
    auto random = std::make_shared<juce::Random> (seed);

    // Called on the audio thread inside processBlock, where the play head is valid.
    auto playPositionMs = [&processor]() -> juce::int64
    {
        const double rate = processor.getSampleRate();

        if (auto* playHead = processor.getPlayHead(); playHead != nullptr && rate > 0.0)
            if (const auto position = playHead->getPosition())
                if (const auto samples = position->getTimeInSamples())
                    return (juce::int64) ((double) *samples * 1000.0 / rate);

        return 0;
    };

    processor.getEngine().setDriftSources ([random] (int n)
                               { return random->nextInt (n); },
                               playPositionMs);
}
} // namespace vela
