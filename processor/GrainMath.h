#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The saturation and the wave fold of driven grains, written so that a compiler can run several
// grains through them at once: polynomials and bit operations instead of calls into the maths
// library. Both agree with the library's functions to float rounding (the engine's tests hold them
// to it).
namespace grainmath
{

template <typename To, typename From>
inline To bitsAs(From value) noexcept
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

    // e^r - 1 by its Taylor series, to well below double rounding at |r| <= 0.35.
    double q = 1.0 / 39916800.0;
    q = q * r + 1.0 / 3628800.0;
    q = q * r + 1.0 / 362880.0;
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

// sin(x) within a few float ulps of std::sin, for |x| up to 100. Any thread.
inline float sine(float x) noexcept
{
    // x = n pi + r with |r| <= pi / 2; sin x = (-1)^n sin r. n is rounded to an integer by adding
    // 1.5 * 2^23, which leaves it in the low bits of the sum.
    constexpr float shifter = 0x1.8p23f;
    constexpr float invPi = 0.318309886f;
    constexpr float piHigh = 3.140625f;
    constexpr float piMiddle = 9.67502593994140625e-4f;
    constexpr float piLow = 1.509957990978376432e-7f;
    const float shifted = x * invPi + shifter;
    const float n = shifted - shifter;
    const float r = ((x - n * piHigh) - n * piMiddle) - n * piLow;

    const float r2 = r * r;
    float p = -1.0f / 1307674368000.0f;
    p = p * r2 + 1.0f / 6227020800.0f;
    p = p * r2 - 1.0f / 39916800.0f;
    p = p * r2 + 1.0f / 362880.0f;
    p = p * r2 - 1.0f / 5040.0f;
    p = p * r2 + 1.0f / 120.0f;
    p = p * r2 - 1.0f / 6.0f;
    const float s = r + r * r2 * p;

    // The parity of n is the lowest bit of shifted: an odd n flips the sign.
    const auto sign = bitsAs<std::uint32_t>(shifted) << 31;
    return bitsAs<float>(bitsAs<std::uint32_t>(s) ^ sign);
}

// The wave fold that colours saturated grains once drive passes one half: x - 0.15 sin(x 2 pi
// foldAmount 4), with foldAmount = drive - 0.5. Any thread.
inline float fold(float x, float foldAmount) noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;
    return x - 0.15f * sine(x * twoPi * foldAmount * 4.0f);
}

} // namespace grainmath
