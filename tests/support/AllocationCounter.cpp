// Replaces the C allocation functions and every form of the global operator new and delete with
// counting forwards to glibc's own allocator, so that a test can show that audio-thread code
// allocates and frees nothing. A sanitizer owns these functions, so programs that link this file
// do not run in sanitizer builds.

#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include <unistd.h>

// glibc's own allocator, which the replacements below forward to.
extern "C" void* __libc_malloc(std::size_t) noexcept;
extern "C" void* __libc_calloc(std::size_t, std::size_t) noexcept;
extern "C" void* __libc_realloc(void*, std::size_t) noexcept;
extern "C" void* __libc_memalign(std::size_t, std::size_t) noexcept;
extern "C" void __libc_free(void*) noexcept;

namespace
{

// Per thread, so that only the thread under test counts; plain values in the executable's own
// thread-local storage, which need no allocation to reach.
thread_local bool countHere = false;
thread_local long allocations = 0;
thread_local long deallocations = 0;

void* counted(void* pointer) noexcept
{
    if (countHere)
        ++allocations;
    return pointer;
}

} // namespace

extern "C"
{

void* malloc(std::size_t size) noexcept { return counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) noexcept { return counted(__libc_calloc(count, size)); }
void* realloc(void* pointer, std::size_t size) noexcept { return counted(__libc_realloc(pointer, size)); }
void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }
void* valloc(std::size_t size) noexcept { return memalign((std::size_t) sysconf(_SC_PAGESIZE), size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *result = memalign(alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

void free(void* pointer) noexcept
{
    if (pointer != nullptr && countHere)
        ++deallocations;
    __libc_free(pointer);
}

} // extern "C"

namespace
{

void* allocate(std::size_t size)
{
    if (void* pointer = std::malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (void* pointer = memalign((std::size_t) alignment, size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return memalign((std::size_t) alignment, size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return memalign((std::size_t) alignment, size == 0 ? 1 : size);
}
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pointer); }

namespace testsupport
{

ThreadAllocationCounter::ThreadAllocationCounter()
{
    allocations = 0;
    deallocations = 0;
    countHere = true;
}

ThreadAllocationCounter::~ThreadAllocationCounter()
{
    countHere = false;
}

long ThreadAllocationCounter::allocationCount() const
{
    return allocations;
}

long ThreadAllocationCounter::deallocationCount() const
{
    return deallocations;
}

} // namespace testsupport
