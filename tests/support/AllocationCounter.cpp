#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{

thread_local bool counting = false;
thread_local int allocations = 0;

} // namespace

// The library's other forms of operator new (arrays, nothrow) call this one, so replacing it with
// malloc, and its deletes with free, counts them all.
void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace testsupport
{

ThreadAllocationCounter::ThreadAllocationCounter()
{
    allocations = 0;
    counting = true;
}

ThreadAllocationCounter::~ThreadAllocationCounter()
{
    counting = false;
}

int ThreadAllocationCounter::count() const
{
    return allocations;
}

} // namespace testsupport
