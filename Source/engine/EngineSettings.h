#pragma once

#include "engine/ParamIndex.h"

#include <array>
#include <atomic>
#include <cstdint>

/** The settings the signal path runs with: one value per parameter, and which of them changed
    since the audio thread last took the changes.

    Any thread stores (the host's automation, a state restore, the editor); the audio thread
    takes the set of changes at the start of a block and derives everything from the values,
    so no stage is ever changed from outside the audio thread and no setting is half-applied
    inside a block. Lock-free: a value is stored before its change is flagged, so the audio
    thread never sees a flag without its value.
*/
class EngineSettings
{
public:
    using Changes = std::uint64_t;
    static_assert (vela::numParameters <= 64, "one change flag per parameter");

    /** Stores a value and flags the change. Any thread. */
    void store (vela::ParamIndex index, float value) noexcept
    {
        values[(size_t) index].store (value, std::memory_order_relaxed);
        changes.fetch_or (flag (index), std::memory_order_release);
    }

    /** The value last stored. Any thread. */
    float get (vela::ParamIndex index) const noexcept { return values[(size_t) index].load (std::memory_order_relaxed); }

    /** The changes flagged since the last call, cleared. Audio thread. */
    Changes takeChanges() noexcept { return changes.exchange (0, std::memory_order_acquire); }

    static constexpr Changes flag (vela::ParamIndex index) noexcept { return Changes { 1 } << (int) index; }

private:
    std::array<std::atomic<float>, vela::numParameters> values {};
    std::atomic<Changes> changes { 0 };
};
