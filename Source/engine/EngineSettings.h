#pragma once

#include "engine/ParamIndex.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

/** The settings the signal path runs with: one value per parameter, and which of them changed
    since the audio thread last took the changes.

    Any thread stores (the host's automation, a state restore, the editor); the audio thread
    takes the changed values into its own copy at the start of a block and derives everything
    from that copy, so no stage is ever changed from outside the audio thread and every read of
    a block sees the same values. A writer that stores a set of values which belong together (a
    state restore) brackets them in a batch: while a batch is open the audio thread takes
    nothing, so no block runs with half of the set. Lock-free: a value is stored before its
    change is flagged, and a take that overlapped a batch is put back and tried at the next
    block.
*/
class EngineSettings
{
public:
    using Changes = std::uint64_t;
    using Values = std::array<float, vela::numParameters>;
    static_assert (vela::numParameters <= 64, "one change flag per parameter");

    /** Stores a value and flags the change. Any thread. */
    void store (vela::ParamIndex index, float value) noexcept
    {
        values[(size_t) index].store (value, std::memory_order_seq_cst);
        changes.fetch_or (flag (index), std::memory_order_seq_cst);
    }

    /** The value last stored. Any thread. */
    float get (vela::ParamIndex index) const noexcept { return values[(size_t) index].load (std::memory_order_relaxed); }

    /** Opens and closes a batch of stores that the audio thread must take as one. Batches
        may nest and may come from several threads; the audio thread takes nothing until all
        are closed. */
    void beginBatch() noexcept
    {
        openBatches.fetch_add (1, std::memory_order_seq_cst);
        generation.fetch_add (1, std::memory_order_seq_cst);
    }

    void endBatch() noexcept
    {
        generation.fetch_add (1, std::memory_order_seq_cst);
        openBatches.fetch_sub (1, std::memory_order_seq_cst);
    }

    /** Holds a batch open for its lifetime. */
    struct ScopedBatch
    {
        explicit ScopedBatch (EngineSettings& s) noexcept : settings (s) { settings.beginBatch(); }
        ~ScopedBatch() { settings.endBatch(); }
        EngineSettings& settings;
    };

    /** Copies the values changed since the last call into `taken` and answers which they are;
        answers 0 and leaves `taken` alone while a batch is being stored. Audio thread. */
    Changes takeChanges (Values& taken) noexcept
    {
        if (openBatches.load (std::memory_order_seq_cst) > 0)
            return 0;

        const auto before = generation.load (std::memory_order_seq_cst);
        const auto changed = changes.exchange (0, std::memory_order_seq_cst);

        if (changed == 0)
            return 0;

        Values read = taken;

        for (size_t i = 0; i < read.size(); ++i)
            if ((changed & (Changes { 1 } << i)) != 0)
                read[i] = values[i].load (std::memory_order_seq_cst);

        // A batch began while the values were read: they may hold part of it. Put the flags
        // back; the next block takes them once the batch is complete.
        if (openBatches.load (std::memory_order_seq_cst) > 0 || generation.load (std::memory_order_seq_cst) != before)
        {
            changes.fetch_or (changed, std::memory_order_seq_cst);
            return 0;
        }

        taken = read;
        return changed;
    }

    /** Every value into `taken`, all flags cleared; waits for an open batch to close (a
        restore on another thread). For preparing, while no block runs. */
    void takeAll (Values& taken) noexcept
    {
        changes.fetch_or (~Changes { 0 } >> (64 - vela::numParameters), std::memory_order_seq_cst);

        for (int attempt = 0; attempt < 10000; ++attempt)
        {
            if (takeChanges (taken) != 0)
                return;

            std::this_thread::yield();
        }

        // A batch that never closes: take what is there rather than hang the host.
        changes.store (0, std::memory_order_seq_cst);

        for (size_t i = 0; i < taken.size(); ++i)
            taken[i] = values[i].load (std::memory_order_seq_cst);
    }

    static constexpr Changes flag (vela::ParamIndex index) noexcept { return Changes { 1 } << (int) index; }

private:
    std::array<std::atomic<float>, vela::numParameters> values {};
    std::atomic<Changes> changes { 0 };
    std::atomic<int> openBatches { 0 };
    std::atomic<std::uint32_t> generation { 0 };
};
