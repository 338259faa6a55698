// The test binaries' own allocator entry points: each call is noted for HeapCallCounter, then
// handed to glibc's allocator. Under AddressSanitizer or ThreadSanitizer the sanitizer owns the
// allocator (replacing malloc there crashes at start-up), so its allocation hooks do the noting.
#include "HeapCallCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

#include <cstddef>

// The int result lets the call run as a namespace-scope initializer below.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocate) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
// The hooks cannot tell C from C++ calls: all of them count as C calls.
void noteAllocation (const volatile void*, std::size_t) { vela::test::noteCHeapCall(); }
void noteFree (const volatile void*) { vela::test::noteCHeapCall(); }

// Running during static initialization installs the hooks before main. The stored value only
// forces the call.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (noteAllocation, noteFree);
} // namespace

#else

#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own entry points: the replacements below count, then forward to them.
extern "C"
{
// Forwarding to these internal glibc names rather than to malloc keeps the replacements below from
// calling themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
using vela::test::noteCHeapCall;
using vela::test::noteCxxHeapCall;

// Every throwing and nothrow operator new ends here. It notes one C++ call and takes memory
// straight from glibc, so one new counts as one C++ call and no C call.
void* cxxAllocate (std::size_t size)
{
    noteCxxHeapCall();

    // A size of zero becomes one, so new still returns a distinct non-null pointer.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    // The nothrow overloads catch this and return null instead.
    throw std::bad_alloc();
}

void* cxxAllocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteCxxHeapCall();

    // The alignment enum's value is passed as the byte alignment: align_val_t{64} asks memalign
    // for 64-byte alignment.
    if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void cxxFree (void* p) noexcept
{
    // Deleting null counts nothing, the same as free on null below.
    if (p != nullptr)
        noteCxxHeapCall();

    __libc_free (p);
}
} // namespace

extern "C"
{
void* malloc (std::size_t size)
{
    noteCHeapCall();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteCHeapCall();
    return __libc_calloc (count, size);
}

// Each C entry counts once, whatever it does: realloc counts one call whether it grows, shrinks or
// frees.
void* realloc (void* p, std::size_t size)
{
    noteCHeapCall();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    if (p != nullptr)
        noteCHeapCall();

    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteCHeapCall();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteCHeapCall();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteCHeapCall();
    *result = __libc_memalign (alignment, size);
    // Failure is reported by the return code, not errno: ENOMEM when memalign gives null,
    // otherwise 0.
    return *result != nullptr ? 0 : ENOMEM;
}
}

void* operator new (std::size_t size) { return cxxAllocate (size); }
void* operator new[] (std::size_t size) { return cxxAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return cxxAllocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return cxxAllocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return cxxAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return cxxAllocateAligned (size, a); }
// Every delete form funnels into cxxFree. The size and alignment arguments are dropped because
// glibc's free does not take them.
void operator delete (void* p) noexcept { cxxFree (p); }
void operator delete[] (void* p) noexcept { cxxFree (p); }
void operator delete (void* p, std::size_t) noexcept { cxxFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { cxxFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { cxxFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { cxxFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { cxxFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { cxxFree (p); }

#endif
