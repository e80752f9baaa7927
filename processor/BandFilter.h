#pragma once

#include <cmath>

#include <juce_core/juce_core.h>

// The band-pass output of a topology-preserving state-variable filter for the two channels of a
// band, with the arithmetic of juce::dsp::StateVariableTPTFilter<float> step for step, so that it
// gives that filter's output to the bit. Written inline, so that a loop over samples keeps the
// coefficients and both channels' state in registers rather than calling out for every sample.
class BandFilter
{
public:
    static constexpr int numChannels = 2;

    BandFilter() noexcept { update(); }

    // Takes the sample rate in Hz, clears the state and recomputes the coefficients. Not the audio
    // thread.
    void prepare(double newSampleRate) noexcept
    {
        jassert(newSampleRate > 0.0);
        sampleRate = newSampleRate;
        reset();
        update();
    }

    // Clears both channels' state. Audio thread.
    void reset() noexcept
    {
        for (int channel = 0; channel < numChannels; ++channel)
            s1[channel] = s2[channel] = 0.0f;
    }

    // Centre frequency in Hz, above 0 and below half the sample rate, and resonance Q, above 0 (the
    // band-pass gain at the centre), set together: the coefficients are recomputed once for both.
    // Audio thread.
    void setCutoffAndResonance(float newCutoffHz, float newResonance) noexcept
    {
        jassert(newCutoffHz > 0.0f && newCutoffHz < static_cast<float>(sampleRate * 0.5));
        jassert(newResonance > 0.0f);
        cutoffHz = newCutoffHz;
        resonance = newResonance;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoffHz; }
    float getResonance() const noexcept { return resonance; }

    // One sample of one channel (0 or 1) through the filter; returns the band-pass output.
    // Audio thread.
    float processSample(int channel, float input) noexcept
    {
        jassert(channel >= 0 && channel < numChannels);
        float& state1 = s1[channel];
        float& state2 = s2[channel];

        const float highPass = h * (input - state1 * (g + R2) - state2);
        const float bandPass = highPass * g + state1;
        state1 = highPass * g + bandPass;
        const float lowPass = bandPass * g + state2;
        state2 = bandPass * g + lowPass;
        return bandPass;
    }

private:
    void update() noexcept
    {
        g = static_cast<float>(std::tan(juce::MathConstants<double>::pi * cutoffHz / sampleRate));
        R2 = static_cast<float>(1.0 / resonance);
        h = static_cast<float>(1.0 / (1.0 + R2 * g + g * g));
    }

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float s1[numChannels] {}, s2[numChannels] {};
    double sampleRate = 44100.0;
    float cutoffHz = 1000.0f;
    float resonance = static_cast<float>(1.0 / std::sqrt(2.0));
};
