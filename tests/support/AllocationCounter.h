#pragma once

// Counts heap allocations made by one thread, to show that audio-thread code allocates nothing. A
// program that uses it links AllocationCounter.cpp, which replaces malloc and friends and the
// global operator new and delete; it cannot run under a sanitizer.

namespace testsupport
{

// Counts the allocation and release calls made by the constructing thread while the object lives.
class ThreadAllocationCounter
{
public:
    ThreadAllocationCounter();
    ~ThreadAllocationCounter();

    ThreadAllocationCounter(const ThreadAllocationCounter&) = delete;
    ThreadAllocationCounter& operator=(const ThreadAllocationCounter&) = delete;

    long allocationCount() const;
    long deallocationCount() const;
};

} // namespace testsupport
