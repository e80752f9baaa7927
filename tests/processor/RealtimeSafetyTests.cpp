// processBlock allocates and frees nothing, whatever the block size and the host's MIDI. This
// program replaces the C allocation functions and the global operator new and delete, and counts
// every call made on the audio thread while counting is on.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ProcessorHarness.h"

// glibc's own allocator, which the replacements below forward to.
extern "C" void* __libc_malloc(std::size_t) noexcept;
extern "C" void* __libc_calloc(std::size_t, std::size_t) noexcept;
extern "C" void* __libc_realloc(void*, std::size_t) noexcept;
extern "C" void* __libc_memalign(std::size_t, std::size_t) noexcept;
extern "C" void __libc_free(void*) noexcept;

namespace
{

// Per thread, so that only the thread under test counts; a plain bool in the executable's own
// thread-local storage, which needs no allocation to reach.
thread_local bool countHere = false;
std::atomic<long> allocations { 0 };
std::atomic<long> deallocations { 0 };

void* counted(void* pointer) noexcept
{
    if (countHere)
        allocations.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}

// Counts the allocation-function calls on this thread while it lives.
class CountingScope
{
public:
    CountingScope()
    {
        allocations = 0;
        deallocations = 0;
        countHere = true;
    }
    ~CountingScope() { countHere = false; }
};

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
        deallocations.fetch_add(1, std::memory_order_relaxed);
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

namespace
{

using namespace testsignals;

TEST(RealtimeSafety, CountingSeesEveryKindOfAllocation)
{
    long counts[3] {};
    {
        const CountingScope scope;
        delete new int(3);
        std::free(std::malloc(16));
        juce::HeapBlock<float> block(64);
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 64), 0);
        const juce::uint8 sysEx[200] {};
        (void) juce::MidiMessage::createSysExMessage(sysEx, (int) sizeof sysEx);
        counts[0] = allocations.load();
    }
    counts[1] = deallocations.load();
    EXPECT_GE(counts[0], 6);
    EXPECT_GE(counts[1], 2);
}

// Every kind of host MIDI event a block may bring: controllers bound to parameters (which start
// ramps, switch bands and gates), an unbound controller, notes, pitch bend and a long SysEx.
juce::MidiBuffer hostMidi(int block, int blockSize)
{
    juce::MidiBuffer midi;
    const int last = std::max(0, blockSize - 1);
    const auto value = (juce::uint8) ((block * 37) % 128);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, value), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(2, 10, 127 - value), last / 2);
    midi.addEvent(juce::MidiMessage::controllerEvent(3, 11, (block / 7) % 2 == 0 ? 127 : 0), last);
    midi.addEvent(juce::MidiMessage::controllerEvent(4, 12, (block / 5) % 2 == 0 ? 127 : 0), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(5, 99, value), last);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 9000), last);
    juce::uint8 sysEx[300];
    for (size_t i = 0; i < sizeof sysEx; ++i)
        sysEx[i] = (juce::uint8) ((i + (size_t) block) % 128);
    midi.addEvent(juce::MidiMessage::createSysExMessage(sysEx, (int) sizeof sysEx), last / 3);
    return midi;
}

TEST(RealtimeSafety, ProcessBlockNeverAllocates)
{
    struct Case { int blockSize; int prepared; int blocks; };
    const Case cases[] = {
        { 1, 1, 4000 }, { 32, 32, 4000 }, { 256, 256, 2000 }, { 1000, 256, 2000 }, { 4096, 4096, 1000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blockSize);
        ProcessorHarness harness;
        FixedTempoPlayHead playHead;
        playHead.tempo = 128.0;
        harness.processor.setPlayHead(&playHead);
        harness.set("gateOn1", 1.0f);
        harness.set("feedbackAmt0", 0.5f);
        harness.set("feedbackAmt3", 0.5f);
        harness.set("limiterOn", 1.0f);
        harness.processor.prepareToPlay(48000.0, c.prepared);

        for (const auto& [cc, id] : { std::pair { 7, "masterMix" }, std::pair { 10, "bandCenter1" },
                                       std::pair { 11, "gateOn2" }, std::pair { 12, "bandEnabled3" } })
        {
            harness.processor.midiLearn.setLearnTarget(id);
            juce::MidiBuffer learn;
            learn.addEvent(juce::MidiMessage::controllerEvent(1, cc, 0), 0);
            juce::AudioBuffer<float> silence(2, 1);
            silence.clear();
            harness.processor.processBlock(silence, learn);
            ASSERT_EQ(harness.processor.midiLearn.getCCForParam(id), cc);
        }

        // Everything a block needs is made before counting starts.
        std::vector<juce::MidiBuffer> midi;
        for (int block = 0; block < 64; ++block)
            midi.push_back(hostMidi(block, c.blockSize));
        const auto input = noise(c.blockSize, 51, 0.5f);
        juce::AudioBuffer<float> stereo(2, c.blockSize);
        juce::AudioBuffer<float> mono(1, c.blockSize);
        juce::AudioBuffer<float> empty(2, 0);

        long allocated = 0;
        long freed = 0;
        {
            const CountingScope scope;
            for (int block = 0; block < c.blocks; ++block)
            {
                // Now and then a mono block, an empty block, a panic and a tempo change.
                auto& buffer = block % 97 == 13 ? mono : (block % 89 == 5 ? empty : stereo);
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    buffer.copyFrom(channel, 0, input.data(), buffer.getNumSamples());
                if (block % 250 == 100)
                    harness.processor.panicRequested = true;
                playHead.tempo = block % 300 < 150 ? 128.0 : 97.0;

                harness.processor.processBlock(buffer, midi[(size_t) block % midi.size()]);
            }
            allocated = allocations.load();
            freed = deallocations.load();
        }
        EXPECT_EQ(allocated, 0);
        EXPECT_EQ(freed, 0);
        EXPECT_TRUE(allFinite(Signal(stereo.getReadPointer(0), stereo.getReadPointer(0) + c.blockSize)));
        harness.processor.setPlayHead(nullptr);
    }
}

} // namespace
