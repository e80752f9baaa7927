#pragma once

// The values of one band's ten modulation targets for one sample, in the units the band path uses
// them in: either the base values (a smoother's value or a plain parameter; the gate phase as the
// parameter itself, 0..1) or the effective ones that the band's LFO moved away from them.
struct BandTargets
{
    float centreHz = 1000.0f;       // filter centre, 20..20000
    float widthPercent = 50.0f;     // filter width, 0.1..100
    float grainMix = 0.0f;          // engine mix, 0..1
    float pitch = 0.0f;             // semitones, -12..12
    float scatter = 0.0f;           // 0..1
    float gatePhase = 0.0f;         // gate phase offset in cycles; effective: 0 to below 1
    float grainSizeMs = 80.0f;      // 1..10000
    float density = 12.5f;          // grains per second, 0.5..500
    float reverseProbability = 0.0f; // percent, 0..100
    float drive = 0.0f;             // 0..1
};
