// The test binary's own malloc family: each call is noted for AllocationCounter, then handed to
// glibc's allocator. operator new and delete reach these too, through libstdc++.
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) noexcept
{
    vela::test::noteHeapCall();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    vela::test::noteHeapCall();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    vela::test::noteHeapCall();
    return __libc_realloc (p, size);
}

void free (void* p) noexcept
{
    if (p != nullptr)
        vela::test::noteHeapCall();

    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    vela::test::noteHeapCall();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    vela::test::noteHeapCall();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    vela::test::noteHeapCall();

    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
}
