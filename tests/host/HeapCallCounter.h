#pragma once

#include <cstddef>

/** Counts every heap call (malloc, calloc, realloc, free, the aligned forms and operator
    new/delete) made on the calling thread while the scope is open, whichever library makes it.
    The counting replacements live in HeapCallCounter.cpp: link it only into a test binary of
    its own, since it replaces the allocator of the whole process. */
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
