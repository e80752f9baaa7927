#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "processor/GrainLanes.h"

// The window, the saturation and the wave fold of grains, written so that a compiler can run
// several grains through them at once: polynomials and bit operations instead of calls into the
// maths library. They agree with the library's functions to float rounding (the engine's tests hold
// them to it). Those that grains in lanes use take a float or eight (grainlanes::Floats) alike.
namespace grainmath
{

#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The unsigned integer of a float's bits, lane by lane.
template <typename F>
struct BitsOf;
template <>
struct BitsOf<float>
{
    using type = std::uint32_t;
};
template <>
struct BitsOf<grainlanes::Floats>
{
    using type = grainlanes::Bits;
};

[[gnu::always_inline]] inline std::uint32_t smaller(std::uint32_t a, std::uint32_t b) noexcept
{
    return std::min(a, b);
}

[[gnu::always_inline]] inline grainlanes::Bits smaller(grainlanes::Bits a, grainlanes::Bits b) noexcept
{
    return grainlanes::select(a < b, a, b);
}

[[gnu::always_inline]] inline double smaller(double a, double b) noexcept
{
    return std::min(a, b);
}

[[gnu::always_inline]] inline grainlanes::Doubles smaller(grainlanes::Doubles a, grainlanes::Doubles b) noexcept
{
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

namespace detail
{

constexpr double oddFactorials[] = { 6.0,           120.0,           5040.0,          362880.0,
                                     39916800.0,    6227020800.0,    1307674368000.0, 355687428096000.0,
                                     121645100408832000.0 };

// The coefficient of r^(2k + 3) in the Taylor series of sin r, in the precision of Scalar.
template <typename Scalar, int k>
constexpr Scalar sineCoefficient() noexcept
{
    return (k % 2 == 0 ? Scalar(-1) : Scalar(1)) / static_cast<Scalar>(oddFactorials[k]);
}

template <typename Scalar, int k, typename T>
[[gnu::always_inline]] inline T sineHorner(T p, T r2) noexcept
{
    if constexpr (k < 0)
        return p;
    else
        return sineHorner<Scalar, k - 1>(p * r2 + sineCoefficient<Scalar, k>(), r2);
}

} // namespace detail

// sin r by its Taylor series, terms odd powers after r (to r^(2 terms + 1)), in the precision of
// Scalar, for r or lanes of r of that precision. Any thread.
template <typename Scalar, int terms, typename T>
[[gnu::always_inline]] inline T sineSeries(T r) noexcept
{
    const T r2 = r * r;
    const T highest = grainlanes::broadcast<T>(detail::sineCoefficient<Scalar, terms - 1>());
    const T p = detail::sineHorner<Scalar, terms - 2>(highest, r2);
    return r + r * r2 * p;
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

    const F s = sineSeries<float, 7>(r);

    // The parity of n is the lowest bit of shifted: an odd n flips the sign.
    const Bits sign = bitsAs<Bits>(shifted) << 31;
    return bitsAs<F>(bitsAs<Bits>(s) ^ sign);
}

// cos(2 half) as 1 - 2 sin^2(half), for half = 0..pi in double precision (or four of them), the
// sine taken of the distance to the nearer end by its Taylor series to x^19 / 19!: below 5e-15 at
// pi / 2. One polynomial without a table serves every lane.
template <typename D>
[[gnu::always_inline]] inline D cosineOfDoubleAngle(D half) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const D s = sineSeries<double, 9>(smaller(half, pi - half));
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

// The same for eight phases, four at a time in double precision. Any thread.
[[gnu::always_inline]] inline grainlanes::Floats hannWeight(grainlanes::Floats phase) noexcept
{
    using namespace grainlanes;
    constexpr float twoPi = 6.28318530717958647692f;
    const Floats angle = phase * twoPi;
    const FloatQuad lowAngles = __builtin_shufflevector(angle, angle, 0, 1, 2, 3);
    const FloatQuad highAngles = __builtin_shufflevector(angle, angle, 4, 5, 6, 7);
    const auto low = __builtin_convertvector(
        cosineOfDoubleAngle(__builtin_convertvector(lowAngles, Doubles) * 0.5), FloatQuad);
    const auto high = __builtin_convertvector(
        cosineOfDoubleAngle(__builtin_convertvector(highAngles, Doubles) * 0.5), FloatQuad);
    const Floats cosine = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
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
    F q = grainlanes::broadcast<F>(1.0f / 5040.0f);
    q = q * r + 1.0f / 720.0f;
    q = q * r + 1.0f / 120.0f;
    q = q * r + 1.0f / 24.0f;
    q = q * r + 1.0f / 6.0f;
    q = q * r + 0.5f;
    q = r + (r * r) * q;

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
