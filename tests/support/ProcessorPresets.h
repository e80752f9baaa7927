#pragma once

// Settings of the whole processor that the real-time test and the benchmark both run: the densest
// grain cloud the parameters allow, and every band switched off.

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterList.h"
#include "processor/ParameterPointers.h"

namespace testsupport
{

// Sets a parameter of state to a plain value, as a host would; an unknown id is ignored. Message
// thread or the thread that processes.
inline void setPlainValue(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter(id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// All four bands on with grain mix 1, density 500 and 200 ms grains, so that all sixteen slots of
// every engine are busy, drive 0.7 (saturated and folded), and the LFO on with every target at
// depth 1.
inline void applyDensePreset(juce::AudioProcessorValueTreeState& state)
{
    static constexpr const char* targets[] = { "ctr", "wid", "mix", "pit", "sct",
                                               "gph", "siz", "den", "rev", "drv" };
    for (int band = 0; band < mottleweft::numBands; ++band)
    {
        auto set = [&state, band](const juce::String& base, float value) {
            setPlainValue(state, mottleweft::bandParamId(base, band), value);
        };
        set("bandEnabled", 1.0f);
        set("grainMix", 1.0f);
        set("grainDensity", 500.0f);
        set("grainSize", 200.0f);
        set("grainDrive", 0.7f);
        set("lfoOn", 1.0f);
        for (const char* target : targets)
            set(juce::String("lfoD_") + target, 1.0f);
    }
}

// Every band switched off: only the ducked dry part passes.
inline void applyAllBandsOffPreset(juce::AudioProcessorValueTreeState& state)
{
    for (int band = 0; band < mottleweft::numBands; ++band)
        setPlainValue(state, mottleweft::bandParamId("bandEnabled", band), 0.0f);
}

} // namespace testsupport
