#pragma once

#include "HeapCallCounter.h"

/** Counts the heap calls made on this thread while the scope is open: malloc, calloc, realloc,
    free and the aligned forms as well as operator new and delete. JUCE's HeapBlock (behind
    AudioBuffer::setSize and MemoryBlock) uses malloc directly, so counting operator new alone
    would miss the likeliest allocation on an audio thread. */
class AllocationCounter
{
public:
    std::size_t count() const noexcept { return heap.cCalls() + heap.cxxCalls(); }

private:
    HeapCallCounter heap;
};
