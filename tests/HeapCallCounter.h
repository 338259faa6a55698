#pragma once

#include <cstddef>

/** Counts every heap call (malloc, calloc, realloc, free, the aligned forms and operator
    new/delete) made on the calling thread while the scope is open, whichever library makes it.
    The counting replacements of the allocator live in HeapHooks.cpp: link that only into test
    binaries of their own, since it replaces the allocator of the whole process (the
    RealtimeSanitizer binary leaves the allocator to the sanitizer and counts nothing). */
class HeapCallCounter
{
public:
    HeapCallCounter();
    ~HeapCallCounter();

    /** Calls into the C allocator (malloc, calloc, realloc, free and the aligned forms). */
    std::size_t cCalls() const noexcept;

    /** Calls of global operator new and operator delete. */
    std::size_t cxxCalls() const noexcept;

private:
    std::size_t cStart, cxxStart;
};

namespace vela::test
{
/** Called by HeapHooks.cpp for each call into the C allocator and into operator new/delete. */
void noteCHeapCall() noexcept;
void noteCxxHeapCall() noexcept;
} // namespace vela::test
