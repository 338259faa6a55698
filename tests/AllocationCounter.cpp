#include "AllocationCounter.h"

namespace
{
// Plain thread-locals with constant initialisers: reading them never allocates.
thread_local bool counting = false;
thread_local std::size_t heapCalls = 0;
} // namespace

void vela::test::noteHeapCall() noexcept
{
    if (counting)
        ++heapCalls;
}

AllocationCounter::AllocationCounter() : start (heapCalls) { counting = true; }
AllocationCounter::~AllocationCounter() { counting = false; }
std::size_t AllocationCounter::count() const noexcept { return heapCalls - start; }
