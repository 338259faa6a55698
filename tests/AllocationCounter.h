#pragma once

#include <cstddef>

/** Counts the heap calls (malloc, calloc, realloc, aligned allocations, free, and operator new
    and delete, which go through them) made on the thread that opened the scope. JUCE's
    HeapBlock, behind AudioBuffer::setSize and MemoryBlock, uses malloc directly, so counting
    operator new alone would miss the likeliest allocation on an audio thread. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const noexcept;

private:
    std::size_t start;
};

namespace vela::test
{
/** Called by the test binary's heap functions for every call. */
void noteHeapCall() noexcept;
} // namespace vela::test
