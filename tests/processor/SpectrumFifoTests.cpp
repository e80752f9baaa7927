// The spectrum feed's ring: how much it holds, what it drops, and the order of samples across the
// end of its storage.

#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "processor/SpectrumFifo.h"

namespace
{

// Pushes numbered ramps through one thread and compares what comes back, so a lost, repeated or
// moved sample shows up as a wrong number. A fixture gives each test a fresh ring and wraps its
// pointer calls in vectors.
std::vector<float> ramp(int count, float first = 0.0f)
{
    std::vector<float> values((size_t) count);
    std::iota(values.begin(), values.end(), first);
    return values;
}

class SpectrumFifoTest : public testing::Test
{
protected:
    void push(const std::vector<float>& values) { fifo->push(values.data(), (int) values.size()); }

    std::vector<float> read(int maxSamples)
    {
        // The vector is cut to the count the ring returns, so one comparison checks both count and
        // content. A count larger than the samples written would expose the -1 filler.
        std::vector<float> values((size_t) maxSamples, -1.0f);
        values.resize((size_t) fifo->read(values.data(), maxSamples));
        return values;
    }

    std::unique_ptr<SpectrumFifo> fifo = std::make_unique<SpectrumFifo>();
};

TEST_F(SpectrumFifoTest, PushingMoreThanFitsStoresTheFirst4095)
{
    push(ramp(5000));
    EXPECT_EQ(fifo->getNumReady(), 4095);
    EXPECT_EQ(read(5000), ramp(4095));
    EXPECT_EQ(fifo->getNumReady(), 0);
}

TEST_F(SpectrumFifoTest, AFullRingStoresNothingMore)
{
    push(ramp(4095));
    push(ramp(10, 9000.0f));
    EXPECT_EQ(fifo->getNumReady(), 4095);
    EXPECT_EQ(read(4096), ramp(4095));
}

TEST_F(SpectrumFifoTest, APushAcrossTheEndKeepsTheOrder)
{
    push(ramp(3000));
    EXPECT_EQ(read(3000), ramp(3000));

    // 1096 samples fit before the end of the storage, the other 904 wrap to its start.
    push(ramp(2000, 3000.0f));
    EXPECT_EQ(fifo->getNumReady(), 2000);
    EXPECT_EQ(read(1500), ramp(1500, 3000.0f));
    // The ring still holds 500 samples, 4500 to 4999, so these 3000 make 3500 and fit without a
    // drop.
    push(ramp(3000, 5000.0f));
    EXPECT_EQ(read(4095), [] {
        auto expected = ramp(500, 4500.0f);
        const auto more = ramp(3000, 5000.0f);
        expected.insert(expected.end(), more.begin(), more.end());
        return expected;
    }());
}

TEST_F(SpectrumFifoTest, FirstReadOfAFullRingLeaves2047)
{
    push(ramp(4095));
    EXPECT_EQ(read(2048), ramp(2048));
    EXPECT_EQ(fifo->getNumReady(), 2047);
    // Asking for 2048 when 2047 are left gives a short read, not a padded one.
    EXPECT_EQ(read(2048), ramp(2047, 2048.0f));
}

TEST_F(SpectrumFifoTest, EmptyPushesAndReadsChangeNothing)
{
    push({});
    EXPECT_EQ(read(2048), std::vector<float>());
    push(ramp(10));
    EXPECT_EQ(read(0), std::vector<float>());
    EXPECT_EQ(fifo->getNumReady(), 10);
}

} // namespace
