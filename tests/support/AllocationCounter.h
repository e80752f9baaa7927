#pragma once

// Counts heap allocations made by one thread, to show that audio-thread code allocates nothing. A
// program that uses it links AllocationCounter.cpp, which replaces the global operator new.

namespace testsupport
{

// Counts the calls of operator new made by the constructing thread while the object lives.
class ThreadAllocationCounter
{
public:
    ThreadAllocationCounter();
    ~ThreadAllocationCounter();

    ThreadAllocationCounter(const ThreadAllocationCounter&) = delete;
    ThreadAllocationCounter& operator=(const ThreadAllocationCounter&) = delete;

    // Allocations counted so far.
    int count() const;
};

} // namespace testsupport
