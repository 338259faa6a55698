/*
 * Replaces the process's C allocator entry points and global operator new/delete with versions
 * that add to a per-thread tally and then forward to glibc's internal functions. Nothing is
 * tallied until a HeapCallCounter on that thread sets the flag. Its constructor snapshots both
 * tallies and turns counting on, its destructor turns it off, and the accessors return the growth
 * since the snapshot. Because operator new goes straight to __libc_malloc, each C++ allocation
 * counts once, as a C++ call only.
 */
#include "HeapCallCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own entry points: the replacements below count, then forward to them.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
// Initial-exec TLS: readable inside malloc before and after the C++ runtime starts.
__thread bool counting __attribute__ ((tls_model ("initial-exec"))) = false;
// Both tallies only ever grow, so a counter's snapshot subtracted from them gives the calls since
// that counter began.
__thread std::size_t cCallCount __attribute__ ((tls_model ("initial-exec"))) = 0;
__thread std::size_t cxxCallCount __attribute__ ((tls_model ("initial-exec"))) = 0;

inline void noteC() noexcept
{
    if (counting)
        ++cCallCount;
}

inline void noteCxx() noexcept
{
    if (counting)
        ++cxxCallCount;
}

void* cxxAllocate (std::size_t size)
{
    noteCxx();

    // A zero-byte request becomes one byte, so operator new still hands back a distinct non-null
    // pointer. A null result from glibc becomes std::bad_alloc.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* cxxAllocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteCxx();

    if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void cxxFree (void* p) noexcept
{
    // Deleting null does nothing and is not counted, matching the C free below.
    if (p != nullptr)
        noteCxx();

    __libc_free (p);
}
} // namespace

extern "C"
{
void* malloc (std::size_t size)
{
    noteC();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteC();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteC();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    if (p != nullptr)
        noteC();

    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteC();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteC();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteC();
    *result = __libc_memalign (alignment, size);
    // The return value carries the error; *result is written even on failure and is null then.
    return *result != nullptr ? 0 : ENOMEM;
}
}

void* operator new (std::size_t size) { return cxxAllocate (size); }
void* operator new[] (std::size_t size) { return cxxAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms still count one call each, then turn bad_alloc into a null return.
    try { return cxxAllocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return cxxAllocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return cxxAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return cxxAllocateAligned (size, a); }
void operator delete (void* p) noexcept { cxxFree (p); }
void operator delete[] (void* p) noexcept { cxxFree (p); }
void operator delete (void* p, std::size_t) noexcept { cxxFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { cxxFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { cxxFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { cxxFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { cxxFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { cxxFree (p); }

HeapCallCounter::HeapCallCounter() : cStart (cCallCount), cxxStart (cxxCallCount) { counting = true; }
HeapCallCounter::~HeapCallCounter() { counting = false; }
// For example, a snapshot of 5 and a tally of 8 give 3 calls in the scope.
std::size_t HeapCallCounter::cCalls() const noexcept { return cCallCount - cStart; }
std::size_t HeapCallCounter::cxxCalls() const noexcept { return cxxCallCount - cxxStart; }
