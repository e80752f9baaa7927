#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <juce_core/juce_core.h>

#include "processor/ParameterList.h"

// One sample's filter coefficients for the four bands, one lane per band.
struct alignas(16) BandFilterLanes
{
    float g[mottleweft::numBands];
    float gPlusR2[mottleweft::numBands];
    float h[mottleweft::numBands];
};

// The band-pass outputs of the four bands' topology-preserving state-variable filters, two channels
// each, with the arithmetic of juce::dsp::StateVariableTPTFilter<float> step for step; only the
// tangent in the coefficients is computed differently (see tanOfAngle), so each band gives that
// filter's output within a few float steps. The eight filters run side by side in lanes, a left
// and a right vector of one lane per band: each sample of a filter waits for its last, so one
// chain alone leaves the processor idle for most of its time.
class BandFilterBank
{
public:
    static constexpr int numBands = mottleweft::numBands;

    BandFilterBank() noexcept
    {
        for (int band = 0; band < numBands; ++band)
            update(band);
    }

    // Takes the sample rate in Hz, clears every state and recomputes the coefficients. Not the
    // audio thread.
    void prepare(double newSampleRate) noexcept
    {
        jassert(newSampleRate > 0.0);
        sampleRate = newSampleRate;
        for (int band = 0; band < numBands; ++band)
        {
            reset(band);
            update(band);
        }
    }

    // Clears both channels' state of one band. Audio thread.
    void reset(int band) noexcept
    {
        for (int channel = 0; channel < 2; ++channel)
            s1[channel][band] = s2[channel][band] = 0.0f;
    }

    // A band's centre frequency in Hz, above 0 and below half the sample rate, and resonance Q,
    // above 0 (the band-pass gain at the centre), set together; the coefficients (a tan) are
    // recomputed only when either differs from the present one. Audio thread.
    void setCutoffAndResonance(int band, float newCutoffHz, float newResonance) noexcept
    {
        jassert(newCutoffHz > 0.0f && newCutoffHz < static_cast<float>(sampleRate * 0.5));
        jassert(newResonance > 0.0f);
        if (newCutoffHz == cutoffHz[band] && newResonance == resonance[band])
            return;
        cutoffHz[band] = newCutoffHz;
        resonance[band] = newResonance;
        update(band);
    }

    float getCutoffFrequency(int band) const noexcept { return cutoffHz[band]; }
    float getResonance(int band) const noexcept { return resonance[band]; }

    // Writes a band's present coefficients into its lane of one sample's coefficients.
    void writeLane(int band, BandFilterLanes& lanes) const noexcept
    {
        lanes.g[band] = g[band];
        lanes.gPlusR2[band] = gPlusR2[band];
        lanes.h[band] = h[band];
    }

    // A band's coefficients for numSamples samples, from its centre and resonance on each (as for
    // setCutoffAndResonance), into its lane of lanes; the band's present values become those of the
    // last sample. Apart from the check for a change, no sample waits for another, so the
    // processor overlaps the tangents and divisions of neighbouring samples. Audio thread.
    void tuneLane(int band, const float* cutoffsHz, const float* resonances, BandFilterLanes* lanes,
                  int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            setCutoffAndResonance(band, cutoffsHz[i], resonances[i]);
            writeLane(band, lanes[i]);
        }
    }

    // numSamples samples of the left and right input through every band's filters, with sample
    // i's coefficients in coefficients[i], or with each band's present coefficients throughout
    // when coefficients is null; band b's band-pass output goes to leftOut[b] and rightOut[b].
    // Without a right input (mono) the right filters are left as they are. A band whose `running`
    // is false keeps its state; its output pointers must still be writable. Audio thread.
    void process(const float* left, const float* right, const BandFilterLanes* coefficients,
                 float* const* leftOut, float* const* rightOut, const bool* running, int numSamples) noexcept
    {
        if (coefficients != nullptr)
            processWith(left, right, leftOut, rightOut, running, numSamples, [coefficients](int i) noexcept {
                return Coefficients { load(coefficients[i].g), load(coefficients[i].gPlusR2),
                                      load(coefficients[i].h) };
            });
        else
            processWith(left, right, leftOut, rightOut, running, numSamples,
                        [present = Coefficients { load(g), load(gPlusR2), load(h) }](int) noexcept { return present; });
    }

private:
    typedef float Lanes __attribute__((vector_size(sizeof(float) * numBands)));
    typedef std::int32_t Mask __attribute__((vector_size(sizeof(std::int32_t) * numBands)));

    static Lanes load(const float* values) noexcept
    {
        Lanes lanes;
        std::memcpy(&lanes, values, sizeof lanes);
        return lanes;
    }

    struct Coefficients
    {
        Lanes g, gPlusR2, h;
    };

    template <typename CoefficientsAt>
    void processWith(const float* left, const float* right, float* const* leftOut, float* const* rightOut,
                     const bool* running, int numSamples, CoefficientsAt coefficientsAt) noexcept
    {
        const Lanes leftS1Before = load(s1[0]), leftS2Before = load(s2[0]);
        const Lanes rightS1Before = load(s1[1]), rightS2Before = load(s2[1]);
        Lanes leftS1 = leftS1Before, leftS2 = leftS2Before;
        Lanes rightS1 = rightS1Before, rightS2 = rightS2Before;

        if (right != nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const Coefficients c = coefficientsAt(i);
                store(leftOut, i, step(broadcast(left[i]), c, leftS1, leftS2));
                store(rightOut, i, step(broadcast(right[i]), c, rightS1, rightS2));
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                store(leftOut, i, step(broadcast(left[i]), coefficientsAt(i), leftS1, leftS2));
        }

        static_assert(numBands == 4);
        const Mask kept { running[0] ? 0 : -1, running[1] ? 0 : -1, running[2] ? 0 : -1, running[3] ? 0 : -1 };
        storeLanes(s1[0], select(kept, leftS1Before, leftS1));
        storeLanes(s2[0], select(kept, leftS2Before, leftS2));
        if (right != nullptr)
        {
            storeLanes(s1[1], select(kept, rightS1Before, rightS1));
            storeLanes(s2[1], select(kept, rightS2Before, rightS2));
        }
    }

    // Lane by lane: where mask is set, `where`, else `otherwise`.
    static Lanes select(Mask mask, Lanes where, Lanes otherwise) noexcept
    {
        return (Lanes) (((Mask) where & mask) | ((Mask) otherwise & ~mask));
    }

    static void storeLanes(float* values, Lanes lanes) noexcept { std::memcpy(values, &lanes, sizeof lanes); }

    static Lanes broadcast(float value) noexcept
    {
        static_assert(numBands == 4);
        return Lanes { value, value, value, value };
    }

    static void store(float* const* out, int i, Lanes values) noexcept
    {
        for (int band = 0; band < numBands; ++band)
            out[band][i] = values[band];
    }

    // One sample through one channel's filters, in the framework's order of operations.
    static Lanes step(Lanes input, const Coefficients& c, Lanes& state1, Lanes& state2) noexcept
    {
        const Lanes highPass = c.h * (input - state1 * c.gPlusR2 - state2);
        const Lanes bandPass = highPass * c.g + state1;
        state1 = highPass * c.g + bandPass;
        const Lanes lowPass = bandPass * c.g + state2;
        state2 = bandPass * c.g + lowPass;
        return bandPass;
    }

    // The tangent of an angle between 0 and pi / 2, within a few units in the last place of a
    // double, so that rounded to float it almost always gives the float of std::tan, at a fraction
    // of its cost (the LFO moves the centre, and so this angle, on every sample). Angles above
    // pi / 4 are reflected: tan(x) = -1 / tan(x - pi / 2), with pi / 2 subtracted in three parts.
    // The rational form is the classic minimax one of x + x^3 P(x^2) / Q(x^2) on |x| <= pi / 4.
    static double tanOfAngle(double x) noexcept
    {
        const bool reflected = x > juce::MathConstants<double>::pi / 4.0;
        const double y = reflected ? ((x - 1.570796310901641845703125) - 1.589325471229585673428e-8)
                                         - 6.12323399573676588614e-17
                                   : x;
        const double z = y * y;
        const double p = (-1.30936939181383777646e4 * z + 1.15351664838587416140e6) * z - 1.79565251976484877988e7;
        const double q = (((z + 1.36812963470692954678e4) * z - 1.32089234440210967447e6) * z
                          + 2.50083801823357915839e7) * z
                         - 5.38695755929454629881e7;
        const double numerator = y * (q + z * p);
        return reflected ? -q / numerator : numerator / q;
    }

    void update(int band) noexcept
    {
        const auto gain = static_cast<float>(tanOfAngle(juce::MathConstants<double>::pi * cutoffHz[band] / sampleRate));
        const auto R2 = static_cast<float>(1.0 / resonance[band]);
        g[band] = gain;
        gPlusR2[band] = gain + R2;
        h[band] = static_cast<float>(1.0 / (1.0 + R2 * gain + gain * gain));
    }

    static constexpr float defaultResonance = 0.70710678f; // 1 / sqrt(2)

    float g[numBands] {}, gPlusR2[numBands] {}, h[numBands] {};
    float s1[2][numBands] {}, s2[2][numBands] {};
    double sampleRate = 44100.0;
    float cutoffHz[numBands] { 1000.0f, 1000.0f, 1000.0f, 1000.0f };
    float resonance[numBands] { defaultResonance, defaultResonance, defaultResonance, defaultResonance };
};
