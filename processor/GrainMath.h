#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "processor/GrainLanes.h"

// The window, the saturation and the wave fold of grains, written so that a compiler can run
// several grains through them at once: polynomials and bit operations instead of calls into the
// maths library. They agree with the library's functions to float rounding (the engine's tests hold
// them to it). Those that grains in lanes use take a float, eight or sixteen (grainlanes::Floats,
// grainlanes::Floats16) alike.
namespace grainmath
{

#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The unsigned integer of a float's bits, lane by lane.
template <typename F>
struct BitsOf
{
    using type = typename grainlanes::LaneTypes<F>::Bits;
};
template <>
struct BitsOf<float>
{
    using type = std::uint32_t;
};

// The smaller of a and b, lane by lane.
template <typename V>
[[gnu::always_inline]] inline V smaller(V a, V b) noexcept
{
    if constexpr (std::is_arithmetic_v<V>)
        return std::min(a, b);
    else
        return grainlanes::select(a < b, a, b);
}

template <typename To, typename From>
[[gnu::always_inline]] inline To bitsAs(From value) noexcept
{
    static_assert(sizeof(To) == sizeof(From));
    To result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

// tanh(x) within two float ulps of std::tanh, for any finite x. Any thread.
inline float saturate(float x) noexcept
{
    // tanh |x| = m / (m + 2) with m = e^(2|x|) - 1, in double precision. From |x| = 10 on the result
    // rounds to exactly 1, so larger arguments are clamped there.
    // The magnitude is limited through its bits (positive floats order as their bit patterns), an
    // integer minimum that keeps the function free of branches.
    const auto magnitudeBits = bitsAs<std::uint32_t>(x) & 0x7fffffffu;
    const auto limitedBits = std::min(magnitudeBits, bitsAs<std::uint32_t>(10.0f));
    const double a = 2.0 * static_cast<double>(bitsAs<float>(limitedBits));

    // a = k ln 2 + r with |r| <= ln 2 / 2: k is rounded to an integer by adding 1.5 * 2^52, which
    // leaves it in the low bits of the sum. ln 2 is split so that k ln2High is exact.
    constexpr double shifter = 0x1.8p52;
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    const double shifted = a * log2e + shifter;
    const double k = shifted - shifter;
    const double r = (a - k * ln2High) - k * ln2Low;

    // e^r - 1 by its Taylor series to r^9 / 9!: at |r| <= 0.35 the rest is below 3e-11 of the
    // result, far below the float rounding that follows.
    double q = 1.0 / 362880.0;
    q = q * r + 1.0 / 40320.0;
    q = q * r + 1.0 / 5040.0;
    q = q * r + 1.0 / 720.0;
    q = q * r + 1.0 / 120.0;
    q = q * r + 1.0 / 24.0;
    q = q * r + 1.0 / 6.0;
    q = q * r + 0.5;
    q = q * r + 1.0;
    q = q * r;

    // 2^k from the integer in the low bits of shifted (0 <= k <= 29).
    const auto kBits = bitsAs<std::uint64_t>(shifted) - bitsAs<std::uint64_t>(shifter);
    const double scale = bitsAs<double>((kBits + 1023u) << 52);
    const double m = scale * q + (scale - 1.0);

    return std::copysign(static_cast<float>(m / (m + 2.0)), x);
}

// The polynomial c[0] + c[1] z + ... + c[count - 1] z^(count - 1) by Estrin's scheme, from z's
// powers zPowers[k] = z^(2^k): neighbouring terms are paired with z, the pairs with z^2 and so on,
// so that the steps depend on each other to a depth of about log2(count) rather than count.
template <int count, typename T, typename Scalar>
[[gnu::always_inline]] inline T estrin(const Scalar* c, const T* zPowers) noexcept
{
    if constexpr (count == 1)
    {
        return grainlanes::broadcast<T>(c[0]);
    }
    else
    {
        constexpr int level = count > 4 ? 2 : count > 2 ? 1 : 0;
        constexpr int half = 1 << level;
        return estrin<half>(c, zPowers) + zPowers[level] * estrin<count - half>(c + half, zPowers);
    }
}

// z, z^2 and z^4.
template <typename T>
struct PowersOf
{
    explicit PowersOf(T z) noexcept
        : powers { z, z * z, (z * z) * (z * z) }
    {
    }
    T powers[3];
};

namespace detail
{

// The coefficients of r^3, r^5, ... r^19 in the Taylor series of sin r, in the precision of Scalar.
template <typename Scalar>
inline constexpr Scalar sineCoefficients[] = { Scalar(-1) / Scalar(6.0),
                                               Scalar(1) / Scalar(120.0),
                                               Scalar(-1) / Scalar(5040.0),
                                               Scalar(1) / Scalar(362880.0),
                                               Scalar(-1) / Scalar(39916800.0),
                                               Scalar(1) / Scalar(6227020800.0),
                                               Scalar(-1) / Scalar(1307674368000.0),
                                               Scalar(1) / Scalar(355687428096000.0),
                                               Scalar(-1) / Scalar(121645100408832000.0) };

} // namespace detail

// sin r by its Taylor series, terms odd powers after r (to r^(2 terms + 1)), in the precision of
// Scalar, for r or lanes of r of that precision. Any thread.
template <typename Scalar, int terms, typename T>
[[gnu::always_inline]] inline T sineSeries(T r) noexcept
{
    static_assert(terms <= 9);
    const PowersOf<T> r2(r * r);
    const T p = estrin<terms>(detail::sineCoefficients<Scalar>, r2.powers);
    return r + r * r2.powers[0] * p;
}

// sin(x) within a few float ulps of std::sin, for |x| up to 100. Any thread.
template <typename F>
[[gnu::always_inline]] inline F sine(F x) noexcept
{
    using Bits = typename BitsOf<F>::type;
    // x = n pi + r with |r| <= pi / 2; sin x = (-1)^n sin r. n is rounded to an integer by adding
    // 1.5 * 2^23, which leaves it in the low bits of the sum.
    constexpr float shifter = 0x1.8p23f;
    constexpr float invPi = 0.318309886f;
    constexpr float piHigh = 3.140625f;
    constexpr float piMiddle = 9.67502593994140625e-4f;
    constexpr float piLow = 1.509957990978376432e-7f;
    const F shifted = x * invPi + shifter;
    const F n = shifted - shifter;
    const F r = ((x - n * piHigh) - n * piMiddle) - n * piLow;

    // To r^13 / 13!: the rest is below 7e-10 at pi / 2.
    const F s = sineSeries<float, 6>(r);

    // The parity of n is the lowest bit of shifted: an odd n flips the sign.
    const Bits sign = bitsAs<Bits>(shifted) << 31;
    return bitsAs<F>(bitsAs<Bits>(s) ^ sign);
}

// cos(2 half) as 1 - 2 sin^2(half), for half = 0..pi in double precision (or lanes of them), the
// sine taken of the distance r to the nearer end by its Taylor series to r^15 / 15!: the rest moves
// the cosine by less than 2e-11 at r = pi / 2 (the middle of a grain) and falls as r^17 toward the
// ends, where the weight's rounding matters. One polynomial without a table serves every lane.
template <typename D>
[[gnu::always_inline]] inline D cosineOfDoubleAngle(D half) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const D s = sineSeries<double, 7>(smaller(half, pi - half));
    return 1.0 - 2.0 * s * s;
}

// The Hann window (1 - cos(2 pi phase)) / 2 at a grain's phase of 0..1, with the single-precision
// angle and the cosine rounded to float as the library's cosf rounds it. Near the ends of a grain
// 1 - cos keeps only a few bits, so the weight must round as that form does: under a strong drive
// a weight one float step apart moves a grain's sample by a millionth of full scale. Exactly 0 at
// phase 0. Any thread.
[[gnu::always_inline]] inline float hannWeight(float phase) noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;
    const auto cosine = static_cast<float>(cosineOfDoubleAngle(static_cast<double>(twoPi * phase) * 0.5));
    return (1.0f - cosine) * 0.5f;
}

// The same for eight or sixteen phases, half of them at a time in double precision. Any thread.
template <typename F>
[[gnu::always_inline]] inline F hannWeight(F phase) noexcept
{
    using namespace grainlanes;
    using HalfDoubles = typename LaneTypes<F>::HalfDoubles;
    using Half = typename LaneTypes<F>::Half;
    constexpr float twoPi = 6.28318530717958647692f;
    const F angle = phase * twoPi;
    const auto low = __builtin_convertvector(
        cosineOfDoubleAngle(__builtin_convertvector(lowHalf(angle), HalfDoubles) * 0.5), Half);
    const auto high = __builtin_convertvector(
        cosineOfDoubleAngle(__builtin_convertvector(highHalf(angle), HalfDoubles) * 0.5), Half);
    const F cosine = joined(low, high);
    return (1.0f - cosine) * 0.5f;
}

// tanh(x) in single precision, within four float ulps of std::tanh for any finite x: the
// saturation of grains shaped in lanes, where a float runs twice as many at once as a double.
// Any thread.
template <typename F>
[[gnu::always_inline]] inline F saturateLane(F x) noexcept
{
    using Bits = typename BitsOf<F>::type;

    // tanh |x| = m / (m + 2) with m = e^(2|x|) - 1; from |x| = 10 on the result rounds to 1.
    const Bits magnitudeBits = bitsAs<Bits>(x) & 0x7fffffffu;
    const F a = 2.0f * bitsAs<F>(smaller(magnitudeBits, grainlanes::broadcast<Bits>(bitsAs<std::uint32_t>(10.0f))));

    // a = k ln 2 + r with |r| <= ln 2 / 2, k rounded as in sine; ln 2 split so that k ln2High is exact.
    constexpr float shifter = 0x1.8p23f;
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693359375f;
    constexpr float ln2Low = -2.12194440e-4f;
    const F shifted = a * log2e + shifter;
    const F k = shifted - shifter;
    const F r = (a - k * ln2High) - k * ln2Low;

    // e^r - 1 = r + r^2 (1/2 + r/6 + ... + r^5/7!), the rest below a tenth of a float step.
    static constexpr float coefficients[] = { 0.5f, 1.0f / 6.0f, 1.0f / 24.0f, 1.0f / 120.0f, 1.0f / 720.0f,
                                              1.0f / 5040.0f };
    const PowersOf<F> powers(r);
    const F q = r + powers.powers[1] * estrin<6>(coefficients, powers.powers);

    // 2^k from the integer in the low bits of shifted (0 <= k <= 29).
    const Bits kBits = bitsAs<Bits>(shifted) - bitsAs<std::uint32_t>(shifter);
    const F scale = bitsAs<F>((kBits + 127u) << 23);
    const F m = scale * q + (scale - 1.0f);
    const F magnitude = m / (m + 2.0f);
    return bitsAs<F>(bitsAs<Bits>(magnitude) | (bitsAs<Bits>(x) & 0x80000000u));
}

// The wave fold that colours saturated grains once drive passes one half: x - 0.15 sin(x 2 pi
// foldAmount 4), with foldAmount = drive - 0.5. Any thread.
template <typename F>
[[gnu::always_inline]] inline F fold(F x, float foldAmount) noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;
    return x - 0.15f * sine(x * twoPi * foldAmount * 4.0f);
}

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif

} // namespace grainmath
