#pragma once

#include <cstdint>
#include <cstring>

// Eight floats at once, as the vector types of GCC and clang: arithmetic, comparisons (which give
// masks of all-ones or zero lanes) and conversions work lane by lane. On a processor without AVX
// the compiler runs each operation as two halves. Every function here is always inlined, so that
// no vector crosses a call.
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

[[gnu::always_inline]] inline Floats load(const float* source) noexcept
{
    Floats lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline Ints load(const std::int32_t* source) noexcept
{
    Ints lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

template <typename Lanes, typename Value>
[[gnu::always_inline]] inline void store(Value* target, Lanes lanes) noexcept
{
    static_assert(sizeof(Lanes) == width * sizeof(Value));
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
[[gnu::always_inline]] inline bool any(Ints mask) noexcept
{
    std::uint64_t parts[4];
    std::memcpy(parts, &mask, sizeof parts);
    return ((parts[0] | parts[1]) | (parts[2] | parts[3])) != 0;
}

// The sum of the eight lanes, pairwise: lanes four apart, then two, then one.
[[gnu::always_inline]] inline float pairwiseSum(Floats lanes) noexcept
{
    const FloatQuad low = __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3);
    const FloatQuad high = __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7);
    const FloatQuad quad = low + high;
    return (quad[0] + quad[2]) + (quad[1] + quad[3]);
}

// The four adjacent floats from base at each of eight indices, turned into four vectors: the first
// float of every index, the second, the third and the fourth. The indices are taken from their
// register lane by lane rather than through memory.
struct Columns
{
    Floats first, second, third, fourth;
};

[[gnu::always_inline]] inline Columns loadColumns(const float* base, Ints indices) noexcept
{
    FloatQuad quads[width];
    for (int row = 0; row < width; ++row)
        std::memcpy(&quads[row], base + indices[row], sizeof(FloatQuad));

    // Rows k and k + 4 share a vector, one in each half; each half is then transposed as 4 x 4.
    const Floats p0 = __builtin_shufflevector(quads[0], quads[4], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats p1 = __builtin_shufflevector(quads[1], quads[5], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats p2 = __builtin_shufflevector(quads[2], quads[6], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats p3 = __builtin_shufflevector(quads[3], quads[7], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats t0 = __builtin_shufflevector(p0, p1, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats t1 = __builtin_shufflevector(p0, p1, 2, 10, 3, 11, 6, 14, 7, 15);
    const Floats t2 = __builtin_shufflevector(p2, p3, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats t3 = __builtin_shufflevector(p2, p3, 2, 10, 3, 11, 6, 14, 7, 15);
    return { __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13),
             __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15),
             __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13),
             __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15) };
}

} // namespace grainlanes

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif
