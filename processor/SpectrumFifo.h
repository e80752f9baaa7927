#pragma once

#include <algorithm>

#include <juce_core/juce_core.h>

// Carries the processor's input from the audio thread to the spectrum display without locks: a
// single-producer, single-consumer ring of 4096 floats that holds at most 4095 of them.
class SpectrumFifo
{
public:
    static constexpr int capacity = 4096;

    // Audio thread only. Copies as many of the count samples as fit; the rest are dropped.
    void push(const float* data, int count) noexcept
    {
        const auto scope = fifo.write(count);
        copyIn(data, scope.startIndex1, scope.blockSize1);
        copyIn(data + scope.blockSize1, scope.startIndex2, scope.blockSize2);
    }

    // Consumer thread only. Copies up to maxSamples of the oldest samples into dest and returns how
    // many were copied.
    int read(float* dest, int maxSamples) noexcept
    {
        const auto scope = fifo.read(maxSamples);
        copyOut(dest, scope.startIndex1, scope.blockSize1);
        copyOut(dest + scope.blockSize1, scope.startIndex2, scope.blockSize2);
        return scope.blockSize1 + scope.blockSize2;
    }

    // How many samples wait to be read; safe from either side.
    int getNumReady() const noexcept { return fifo.getNumReady(); }

private:
    void copyIn(const float* source, int start, int count) noexcept
    {
        if (count > 0)
            std::copy(source, source + count, samples + start);
    }

    void copyOut(float* dest, int start, int count) const noexcept
    {
        if (count > 0)
            std::copy(samples + start, samples + start + count, dest);
    }

    juce::AbstractFifo fifo { capacity };
    float samples[capacity] {};
};
