#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Eight floats at once (or sixteen: eight of each of two engines), as the vector types of GCC and
// clang: arithmetic, comparisons (which give masks of all-ones or zero lanes) and conversions work
// lane by lane. Where the processor's registers are narrower the compiler runs each operation in
// parts: eight lanes as two halves without AVX, sixteen as two without AVX-512. Every function here
// is always inlined, so that no vector crosses a call.
#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace grainlanes
{

inline constexpr int width = 8;

using Floats = float __attribute__((vector_size(32)));
using Ints = std::int32_t __attribute__((vector_size(32)));
using Bits = std::uint32_t __attribute__((vector_size(32)));
using Doubles = double __attribute__((vector_size(32)));
using FloatQuad = float __attribute__((vector_size(16)));

using Floats16 = float __attribute__((vector_size(64)));
using Ints16 = std::int32_t __attribute__((vector_size(64)));
using Bits16 = std::uint32_t __attribute__((vector_size(64)));
using Doubles8 = double __attribute__((vector_size(64)));

// The types that go with a vector of floats: its bits, its half and the doubles of one half.
template <typename F>
struct LaneTypes;

template <>
struct LaneTypes<Floats>
{
    using Bits = grainlanes::Bits;
    using Half = FloatQuad;
    using HalfDoubles = Doubles;
};

template <>
struct LaneTypes<Floats16>
{
    using Bits = Bits16;
    using Half = Floats;
    using HalfDoubles = Doubles8;
};

template <typename Lanes, typename Value>
[[gnu::always_inline]] inline Lanes load(const Value* source) noexcept
{
    static_assert(std::is_same_v<std::remove_cv_t<std::remove_reference_t<decltype(Lanes {}[0])>>, Value>);
    Lanes lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

template <typename Lanes, typename Value>
[[gnu::always_inline]] inline void store(Value* target, Lanes lanes) noexcept
{
    static_assert(std::is_same_v<std::remove_cv_t<std::remove_reference_t<decltype(lanes[0])>>, Value>);
    std::memcpy(target, &lanes, sizeof lanes);
}

template <typename Lanes, typename Value>
[[gnu::always_inline]] inline Lanes broadcast(Value value) noexcept
{
    return Lanes {} + value;
}

// a where mask is set, else b.
template <typename Lanes, typename Mask>
[[gnu::always_inline]] inline Lanes select(Mask mask, Lanes a, Lanes b) noexcept
{
    static_assert(sizeof(Lanes) == sizeof(Mask));
    return (Lanes) (((Mask) a & mask) | ((Mask) b & ~mask));
}

// Whether any lane of a mask is set.
template <typename Mask>
[[gnu::always_inline]] inline bool any(Mask mask) noexcept
{
    std::uint64_t parts[sizeof(Mask) / sizeof(std::uint64_t)];
    std::memcpy(parts, &mask, sizeof parts);
    std::uint64_t set = 0;
    for (const auto part : parts)
        set |= part;
    return set != 0;
}

// The lower and the upper half of a vector's lanes, and the vector of two halves.
[[gnu::always_inline]] inline FloatQuad lowHalf(Floats lanes) noexcept
{
    return __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3);
}

[[gnu::always_inline]] inline FloatQuad highHalf(Floats lanes) noexcept
{
    return __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7);
}

[[gnu::always_inline]] inline Floats joined(FloatQuad low, FloatQuad high) noexcept
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The same for sixteen lanes of floats or integers: their lower and upper eight, and sixteen of
// two eights.
template <typename Lanes, typename = std::enable_if_t<sizeof(Lanes) == 64>>
[[gnu::always_inline]] inline auto lowHalf(Lanes lanes) noexcept
{
    return __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3, 4, 5, 6, 7);
}

template <typename Lanes, typename = std::enable_if_t<sizeof(Lanes) == 64>>
[[gnu::always_inline]] inline auto highHalf(Lanes lanes) noexcept
{
    return __builtin_shufflevector(lanes, lanes, 8, 9, 10, 11, 12, 13, 14, 15);
}

template <typename Lanes, typename = std::enable_if_t<sizeof(Lanes) == 32>>
[[gnu::always_inline]] inline auto joined(Lanes low, Lanes high) noexcept
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The sum of the eight lanes, pairwise: lanes four apart, then two, then one.
[[gnu::always_inline]] inline float pairwiseSum(Floats lanes) noexcept
{
    const FloatQuad quad = lowHalf(lanes) + highHalf(lanes);
    return (quad[0] + quad[2]) + (quad[1] + quad[3]);
}

// The four adjacent floats from base at each lane's index, turned into four vectors: the first
// float of every index, the second, the third and the fourth. The indices are taken from their
// register lane by lane rather than through memory.
template <typename F>
struct Columns
{
    F first, second, third, fourth;
};

[[gnu::always_inline]] inline Columns<Floats> loadColumns(const float* base, Ints indices) noexcept
{
    FloatQuad quads[width];
    for (int row = 0; row < width; ++row)
        std::memcpy(&quads[row], base + indices[row], sizeof(FloatQuad));

    // Rows k and k + 4 share a vector, one in each half; each half is then transposed as 4 x 4.
    const Floats p0 = joined(quads[0], quads[4]);
    const Floats p1 = joined(quads[1], quads[5]);
    const Floats p2 = joined(quads[2], quads[6]);
    const Floats p3 = joined(quads[3], quads[7]);
    const Floats t0 = __builtin_shufflevector(p0, p1, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats t1 = __builtin_shufflevector(p0, p1, 2, 10, 3, 11, 6, 14, 7, 15);
    const Floats t2 = __builtin_shufflevector(p2, p3, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats t3 = __builtin_shufflevector(p2, p3, 2, 10, 3, 11, 6, 14, 7, 15);
    return { __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13),
             __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15),
             __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13),
             __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15) };
}

// The same for eight indices into each of two buffers, side by side: the lanes of the left
// buffer's indices, then those of the right's.
[[gnu::always_inline]] inline Columns<Floats16> loadColumns(const float* leftBase, const std::int32_t* leftIndices,
                                                            const float* rightBase,
                                                            const std::int32_t* rightIndices) noexcept
{
    FloatQuad quads[2 * width];
    for (int row = 0; row < width; ++row)
    {
        std::memcpy(&quads[row], leftBase + leftIndices[row], sizeof(FloatQuad));
        std::memcpy(&quads[width + row], rightBase + rightIndices[row], sizeof(FloatQuad));
    }

    // Rows k, k + 4, k + 8 and k + 12 share a vector, one in each quarter; each quarter is then
    // transposed as 4 x 4.
    const Floats16 p0 = joined(joined(quads[0], quads[4]), joined(quads[8], quads[12]));
    const Floats16 p1 = joined(joined(quads[1], quads[5]), joined(quads[9], quads[13]));
    const Floats16 p2 = joined(joined(quads[2], quads[6]), joined(quads[10], quads[14]));
    const Floats16 p3 = joined(joined(quads[3], quads[7]), joined(quads[11], quads[15]));
    const Floats16 t0 =
        __builtin_shufflevector(p0, p1, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
    const Floats16 t1 =
        __builtin_shufflevector(p0, p1, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
    const Floats16 t2 =
        __builtin_shufflevector(p2, p3, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
    const Floats16 t3 =
        __builtin_shufflevector(p2, p3, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
    return { __builtin_shufflevector(t0, t2, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29),
             __builtin_shufflevector(t0, t2, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31),
             __builtin_shufflevector(t1, t3, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29),
             __builtin_shufflevector(t1, t3, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31) };
}

} // namespace grainlanes

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif
