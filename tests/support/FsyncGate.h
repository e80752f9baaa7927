#pragma once

// Holds a file write in the middle, to show what another thread can do meanwhile. A program that
// uses it links FsyncGate.cpp, which puts its own fsync in front of the C library's: JUCE's file
// streams call fsync when a written file is flushed.

namespace testsupport
{

// While an object lives and until release(), every fsync call waits; otherwise fsync goes straight
// to the C library.
class FsyncGate
{
public:
    FsyncGate();
    ~FsyncGate();

    FsyncGate(const FsyncGate&) = delete;
    FsyncGate& operator=(const FsyncGate&) = delete;

    // Waits up to timeoutMs for a thread to be held in fsync; true when one is.
    bool waitUntilHeld(int timeoutMs);

    // Lets the held calls, and every later one, go on.
    void release();
};

} // namespace testsupport
