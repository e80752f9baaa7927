/*
 * Turns one input sample into one output sample per call of process: the input goes into a ring
 * buffer, a new grain may start, the active grains are read and summed, and the sum is blended
 * with the input. prepare must come first, since it gives the ring buffer its size. Grains, timing
 * and envelopes carry over between calls, so samples have to arrive in order. Only the constructor
 * seeds the random generator; a second prepare continues its sequence.
 */
#pragma once

// The grain engine written out step by step in its plainest form: every coefficient recomputed
// per sample, std::tanh, std::fmod on every read, neighbour indices wrapped one by one. The tests
// run it beside GranularEngine from the same seed to show that the engine's shortcuts change its
// output by no more than float rounding.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

class PlainGranularEngine
{
public:
    explicit PlainGranularEngine(std::uint32_t seed)
        : rng(seed)
    {
    }

    void prepare(double newSampleRate)
    {
        sampleRate = newSampleRate;
        buffer.assign(length, 0.0f);
        writeIndex = 0;
        samplesSinceGrain = 0.0f;
        intervalJitter = 1.0f;
        for (auto& grain : grains)
            grain.active = false;
        activeSmoothed = 0.0f;
        envelope = 0.0f;
        const auto fs = static_cast<float>(sampleRate);
        // One-pole coefficients for 10 ms up and 200 ms down. At 48000 Hz they are about 0.00208
        // and 0.000104 per sample.
        envRise = 1.0f - std::exp(-1.0f / (0.01f * fs));
        envFall = 1.0f - std::exp(-1.0f / (0.2f * fs));
    }

    float process(float input, float sizeMs, float scatter, float pitch, float spread, float drive, float mix,
                  float density, float revProbPct, bool freeze)
    {
        const auto fs = static_cast<float>(sampleRate);
        // While frozen, the write position stands still too, so new grains keep starting from the
        // same stretch of sound.
        if (!freeze)
        {
            buffer[static_cast<size_t>(writeIndex)] = input;
            writeIndex = (writeIndex + 1) % length;
        }

        const float len = std::max(16.0f, sizeMs / 1000.0f * fs);
        // The interval is the sample rate over density, but at least 8 samples and a sixteenth of
        // a grain. At 48000 Hz, 50 ms and density 30, len is 2400, the floor 150 and the interval
        // 1600 times the jitter.
        const float threshold =
            std::max(std::max(8.0f, len * 0.0625f), fs / std::max(0.1f, density) * intervalJitter);

        samplesSinceGrain += 1.0f;
        if (samplesSinceGrain >= threshold)
        {
            samplesSinceGrain = 0.0f;
            // These two numbers are drawn even when no slot is free, the other four only for a
            // grain that starts. Changing the number or order of draws shifts every later grain.
            const float r1 = uniform();
            const float r2 = uniform();
            intervalJitter = std::max(0.05f, ((2.0f * r2 - 1.0f) * scatter) * 0.9f + 1.0f)
                             * ((2.0f * r1 - 1.0f) * 0.1f + 1.0f);

            Grain* slot = nullptr;
            for (auto& grain : grains)
                if (!grain.active)
                {
                    slot = &grain;
                    break;
                }

            // With all 16 slots busy the grain is dropped, and the next attempt waits a full
            // interval.
            if (slot != nullptr)
            {
                const float r3 = uniform();
                // The read speed must agree to the last bit, or the read positions drift apart; so
                // 2^x is std::exp2 here as in the engine.
                slot->ratio = std::exp2((pitch + spread * (2.0f * r3 - 1.0f)) / 12.0f);
                slot->phase = 0.0f;
                slot->phaseInc = 1.0f / len;
                const float r4 = uniform();
                // As r4 stays below 1, 100 percent always reverses and 0 never does.
                slot->reverse = revProbPct * 0.01f > r4;
                const float act = std::max(activeSmoothed, 0.0f);
                // Both branches give 1.633 at act = 1, so the gain has no jump there; four active
                // grains give about 0.82.
                slot->gain = act >= 1.0f ? 1.633f / std::sqrt(act) : act * 0.633f + 1.0f;
                const float r5 = uniform();
                if (r5 < std::min(scatter * 3.0f, 1.0f) * 0.35f)
                    slot->gain = -slot->gain;
                const float r6 = uniform();
                int start = static_cast<int>(static_cast<float>(writeIndex) - len - r6 * (len * scatter));
                // The remainder of a negative number is negative in C++, hence the second one:
                // -1400 becomes 958600.
                start = ((start % length) + length) % length;
                // A reversed grain starts at the far end and reads back over the same stretch.
                if (slot->reverse)
                    start = (start + static_cast<int>(len)) % length;
                slot->readPos = static_cast<float>(start);
                slot->active = true;
            }
        }

        int active = 0;
        for (const auto& grain : grains)
            active += grain.active ? 1 : 0;
        activeSmoothed +=
            (static_cast<float>(active) - activeSmoothed) * (1.0f - std::exp(-1.0f / (fs * 0.075f)));

        const float driveGain = (std::exp(5.0f * drive) - 1.0f) * 8.0f + 1.0f;
        const float pi = 3.14159265358979f;
        float sum = 0.0f;
        for (auto& grain : grains)
        {
            if (!grain.active)
                continue;
            const float w = (1.0f - std::cos(2.0f * pi * grain.phase)) * 0.5f;
            // std::fmod keeps the sign, and a reversed grain can run below zero.
            float pos = std::fmod(grain.readPos, static_cast<float>(length));
            if (pos < 0.0f)
                pos += static_cast<float>(length);
            int i0 = static_cast<int>(pos);
            const float t = pos - static_cast<float>(i0);
            // A tiny negative position plus length can round up to length itself, which must
            // become index 0.
            i0 %= length;
            const int im1 = i0 == 0 ? length - 1 : i0 - 1;
            const int i1 = (i0 + 1) % length;
            const int i2 = (i1 + 1) % length;
            const float ym1 = buffer[static_cast<size_t>(im1)], y0 = buffer[static_cast<size_t>(i0)];
            const float y1 = buffer[static_cast<size_t>(i1)], y2 = buffer[static_cast<size_t>(i2)];
            // Cubic through four neighbours that gives exactly y0 at t = 0 and heads for y1 at t =
            // 1.
            const float y = y0
                            + 0.5f * t
                                  * ((y1 - ym1)
                                     + t
                                           * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2)
                                              + t * (3.0f * (y0 - y1) + y2 - ym1)));
            float x = y * w;
            if (drive > 0.01f)
            {
                x = std::tanh(x * driveGain);
                if (drive > 0.5f)
                    x = x - 0.15f * std::sin(x * 2.0f * pi * (drive - 0.5f) * 4.0f);
            }
            sum += x * grain.gain;
            if (grain.reverse)
                grain.readPos -= grain.ratio;
            else
                grain.readPos += grain.ratio;
            grain.phase += grain.phaseInc;
            if (grain.phase >= 1.0f)
                grain.active = false;
        }

        const float magnitude = std::abs(sum);
        envelope += (magnitude - envelope) * (magnitude > envelope ? envRise : envFall);

        // At mix 0 only the input remains and at mix 1 practically only the grains. Halfway k is
        // 1, so an envelope of 2/3 or more cuts the input part to a fifth.
        const float s = std::sin(mix * pi / 2.0f);
        const float c = std::cos(mix * pi / 2.0f);
        const float k = 2.0f * c * s;
        return sum * s + input * c * (1.0f - 0.8f * k * k * std::min(1.5f * envelope, 1.0f));
    }

private:
    struct Grain
    {
        float readPos = 0.0f, ratio = 1.0f, phase = 0.0f, phaseInc = 0.0f, gain = 1.0f;
        bool active = false, reverse = false;
    };

    float uniform()
    {
        // The largest draws round up to 1.0 as a float, so they are replaced by the largest float
        // below 1.
        const float value = static_cast<float>(rng()) * 0x1p-32f;
        return value < 1.0f ? value : 0x1.fffffep-1f;
    }

    static constexpr int length = 960000;
    std::vector<float> buffer;
    int writeIndex = 0;
    float samplesSinceGrain = 0.0f;
    float intervalJitter = 1.0f;
    double sampleRate = 44100.0;
    std::array<Grain, 16> grains {};
    float activeSmoothed = 0.0f;
    float envelope = 0.0f;
    float envRise = 0.01f;
    float envFall = 0.001f;
    std::mt19937 rng;
};
