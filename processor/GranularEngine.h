#pragma once

// One channel of one band's granular processor: a long capture buffer and up to sixteen
// overlapping windowed grains read from it, blended with the input by the ducked equal-power mix.
// Grains are not built yet: the engine has none, so its output is the input's dry part alone.
class GranularEngine
{
public:
    // Prepares the engine for a sample rate in Hz (host thread, not while processing).
    void prepare(double sampleRate);

    // Forgets everything captured and every grain (audio thread).
    void panic() noexcept;

    // One input sample in, one output sample out (audio thread). sizeMs 1..10000, scatter 0..1,
    // pitch -12..12 and spread 0..24 semitones, drive 0..1, mix 0..1, density 0.5..500 grains per
    // second, revProbPct 0..100; freeze stops the capture.
    float process(float input, float sizeMs, float scatter, float pitch, float spread, float drive, float mix,
                  float density, float revProbPct, bool freeze) noexcept;
};
