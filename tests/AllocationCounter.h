#pragma once

#include <atomic>
#include <cstddef>

/** Counts global operator new calls made on the thread that opened the scope. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const noexcept;

private:
    std::size_t start;
};
