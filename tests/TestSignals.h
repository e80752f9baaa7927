#pragma once

// Small signal makers and measures shared by the audio tests. Measures take a sample range so that
// they can be applied to the settled part of a buffer.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace testsignals
{

using Signal = std::vector<float>;

inline constexpr double twoPi = 6.283185307179586476925286766559;

// numSamples of a sine of the given amplitude and frequency at sampleRate, starting at phase 0.
inline Signal sine(int numSamples, double frequencyHz, double sampleRate, float amplitude = 1.0f)
{
    Signal out((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin(twoPi * frequencyHz * i / sampleRate);
    return out;
}

// numSamples of white noise, uniform in [-amplitude, amplitude], from a fixed seed.
inline Signal noise(int numSamples, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    Signal out((size_t) numSamples);
    for (auto& sample : out)
        sample = uniform(generator);
    return out;
}

// numSamples of a constant value.
inline Signal constant(int numSamples, float value) { return Signal((size_t) numSamples, value); }

// Root-mean-square level of samples [begin, end).
inline double rms(const Signal& signal, int begin, int end)
{
    double sum = 0.0;
    for (int i = begin; i < end; ++i)
        sum += (double) signal[(size_t) i] * signal[(size_t) i];
    return end > begin ? std::sqrt(sum / (end - begin)) : 0.0;
}

// Largest magnitude of samples [begin, end).
inline float peak(const Signal& signal, int begin, int end)
{
    float largest = 0.0f;
    for (int i = begin; i < end; ++i)
        largest = std::max(largest, std::abs(signal[(size_t) i]));
    return largest;
}

// Amplitude of the component at frequencyHz in samples [begin, end) (a single-bin DFT); the range
// should hold whole periods.
inline double amplitudeAt(const Signal& signal, int begin, int end, double frequencyHz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    for (int i = begin; i < end; ++i)
    {
        const double angle = twoPi * frequencyHz * i / sampleRate;
        re += signal[(size_t) i] * std::cos(angle);
        im += signal[(size_t) i] * std::sin(angle);
    }
    return end > begin ? 2.0 * std::sqrt(re * re + im * im) / (end - begin) : 0.0;
}

// Whether every sample is a finite number.
inline bool allFinite(const Signal& signal)
{
    return std::all_of(signal.begin(), signal.end(), [](float sample) { return std::isfinite(sample); });
}

} // namespace testsignals
