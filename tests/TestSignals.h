#pragma once

// Small signal makers and measures shared by the audio tests. Measures take a span of samples (a
// pointer and a length, or a signal and a range), so a test can measure the settled part of a buffer.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testsignals
{

using Signal = std::vector<float>;

inline constexpr double pi = 3.14159265358979323846;

// A sine of the given frequency (Hz), amplitude and start phase (radians).
inline Signal sine(double frequencyHz, double sampleRate, size_t length, float amplitude = 1.0f,
                   double startPhase = 0.0)
{
    Signal out(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = amplitude
                 * static_cast<float>(std::sin(2.0 * pi * frequencyHz * double(i) / sampleRate + startPhase));
    return out;
}

// A single sample of the given height at position, zeros elsewhere.
inline Signal impulse(size_t length, size_t position = 0, float height = 1.0f)
{
    Signal out(length, 0.0f);
    if (position < length)
        out[position] = height;
    return out;
}

// Uniform white noise in -amplitude..amplitude, repeatable from its seed.
inline Signal noise(size_t length, std::uint32_t seed, float amplitude = 1.0f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    Signal out(length);
    for (auto& sample : out)
        sample = distribution(generator);
    return out;
}

// start, start + step, start + 2 * step, ...
inline Signal ramp(size_t length, float start, float step)
{
    Signal out(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = start + step * static_cast<float>(i);
    return out;
}

// length samples of one value.
inline Signal constant(size_t length, float value)
{
    return Signal(length, value);
}

inline double rms(const float* samples, size_t length)
{
    double sum = 0.0;
    for (size_t i = 0; i < length; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return length > 0 ? std::sqrt(sum / double(length)) : 0.0;
}

inline double rms(const Signal& s)
{
    return rms(s.data(), s.size());
}

// Of samples [begin, end).
inline double rms(const Signal& s, int begin, int end)
{
    return rms(s.data() + begin, static_cast<size_t>(std::max(0, end - begin)));
}

inline double peak(const float* samples, size_t length)
{
    double result = 0.0;
    for (size_t i = 0; i < length; ++i)
        result = std::max(result, std::abs(double(samples[i])));
    return result;
}

inline double peak(const Signal& s)
{
    return peak(s.data(), s.size());
}

// Of samples [begin, end).
inline double peak(const Signal& s, int begin, int end)
{
    return peak(s.data() + begin, static_cast<size_t>(std::max(0, end - begin)));
}

// Frequency in Hz from the number of sign changes, for a signal with one clear tone.
inline double zeroCrossingFrequency(const float* samples, size_t length, double sampleRate)
{
    size_t crossings = 0;
    for (size_t i = 1; i < length; ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f))
            ++crossings;
    return length > 1 ? double(crossings) * sampleRate / (2.0 * double(length - 1)) : 0.0;
}

// Amplitude of the component at frequencyHz, measured through a Hann window so that a strong tone
// elsewhere does not leak into the measurement. A sine of amplitude A measures about A.
inline double levelAtFrequency(const float* samples, size_t length, double frequencyHz, double sampleRate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(length));
        const double angle = 2.0 * pi * frequencyHz * double(i) / sampleRate;
        re += w * samples[i] * std::cos(angle);
        im -= w * samples[i] * std::sin(angle);
        windowSum += w;
    }
    return windowSum > 0.0 ? 2.0 * std::sqrt(re * re + im * im) / windowSum : 0.0;
}

inline double levelAtFrequency(const Signal& s, double frequencyHz, double sampleRate)
{
    return levelAtFrequency(s.data(), s.size(), frequencyHz, sampleRate);
}

// Of samples [begin, end).
inline double levelAtFrequency(const Signal& s, int begin, int end, double frequencyHz, double sampleRate)
{
    return levelAtFrequency(s.data() + begin, static_cast<size_t>(std::max(0, end - begin)), frequencyHz,
                            sampleRate);
}

inline double toDecibels(double gain)
{
    return 20.0 * std::log10(std::max(gain, 1e-30));
}

// Whether every sample is a finite number.
inline bool allFinite(const Signal& signal)
{
    return std::all_of(signal.begin(), signal.end(), [](float sample) { return std::isfinite(sample); });
}

} // namespace testsignals
