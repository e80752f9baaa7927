// The spectrum feed with its producer and its consumer on two threads, as the audio thread and the
// analyser's timer use it.

#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "processor/SpectrumFifo.h"
#include "support/ThreadsWithinBound.h"

namespace
{

// Runs a producer that pushes rising whole numbers in chunks of changing size against a consumer
// that drains the same ring until the producer is done. A full ring may drop samples, so gaps are
// accepted, but a repeated or older value counts as out of order.
TEST(SpectrumFifoStress, TheConsumerSeesEveryStoredSampleOnceAndInOrder)
{
    constexpr int total = 1 << 20; // every count is exact as a float
    auto fifo = std::make_unique<SpectrumFifo>();
    std::atomic<bool> producerDone { false };
    int received = 0, outOfOrder = 0;

    const auto producer = [&] {
        std::vector<float> chunk(700);
        int next = 0, size = 1;
        while (next < total)
        {
            // Chunk sizes run 2, 3, up to 700, then 1 again, so pushes meet the end of the storage
            // at varying places.
            size = size % 700 + 1;
            const int count = std::min(size, total - next);
            for (int index = 0; index < count; ++index)
                chunk[(size_t) index] = (float) (next + index);
            fifo->push(chunk.data(), count);
            next += count;
        }
        producerDone = true;
    };

    const auto consumer = [&] {
        std::vector<float> block(2048);
        float last = -1.0f;
        for (;;)
        {
            // The flag must be read before the ring. If it was already set, an empty read means
            // nothing more can come; read afterwards, a last push could slip in between and stay
            // behind.
            const bool finished = producerDone.load();
            const int count = fifo->read(block.data(), 2048);
            for (int index = 0; index < count; ++index)
            {
                if (block[(size_t) index] <= last)
                    ++outOfOrder;
                last = block[(size_t) index];
            }
            received += count;
            if (finished && count == 0)
                break;
        }
    };

    testsupport::runThreadsWithinBound({ producer, consumer }, 20000);

    EXPECT_EQ(outOfOrder, 0);
    EXPECT_GT(received, 0);
    EXPECT_LE(received, total);
    EXPECT_EQ(fifo->getNumReady(), 0);
}

} // namespace
