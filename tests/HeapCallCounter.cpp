/*
 * Keeps per-thread tallies of C and C++ heap calls, which the allocator hooks raise only while a
 * HeapCallCounter is open. Each counter records the tallies when it is built and reports how much
 * they have grown since then, so calls made on other threads or earlier never show.
 */
#include "HeapCallCounter.h"

namespace
{
// Initial-exec TLS: readable inside malloc before and after the C++ runtime starts.
__thread bool counting __attribute__ ((tls_model ("initial-exec"))) = false;
__thread std::size_t cCallCount __attribute__ ((tls_model ("initial-exec"))) = 0;
__thread std::size_t cxxCallCount __attribute__ ((tls_model ("initial-exec"))) = 0;
} // namespace

void vela::test::noteCHeapCall() noexcept
{
    if (counting)
        ++cCallCount;
}

void vela::test::noteCxxHeapCall() noexcept
{
    if (counting)
        ++cxxCallCount;
}

// Snapshots are taken before counting turns on, so the readings start at zero.
HeapCallCounter::HeapCallCounter() : cStart (cCallCount), cxxStart (cxxCallCount) { counting = true; }
HeapCallCounter::~HeapCallCounter() { counting = false; }
std::size_t HeapCallCounter::cCalls() const noexcept { return cCallCount - cStart; }
std::size_t HeapCallCounter::cxxCalls() const noexcept { return cxxCallCount - cxxStart; }
