#pragma once

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterList.h"

namespace mottleweft
{

// A per-band parameter's id: the base followed by the band digit, e.g. "grainSize2".
inline juce::String bandParamId(const juce::String& base, int band)
{
    return base + juce::String(band);
}

} // namespace mottleweft

// Non-owning pointers to the parameter objects that the parameter tree owns, one array of four
// (index = band) per per-band base and one pointer per global. Written once by the processor's
// constructor; the audio thread reads parameters only through this table.
struct ParameterPointers
{
#define MOTTLEWEFT_BAND_POINTER(base, suffix, kind, start, end, interval, skew, def) \
    std::array<juce::AudioParameter##kind*, mottleweft::numBands> base {};
    MOTTLEWEFT_BAND_PARAMETERS(MOTTLEWEFT_BAND_POINTER)
#undef MOTTLEWEFT_BAND_POINTER

#define MOTTLEWEFT_GLOBAL_POINTER(id, name, kind, start, end, interval, skew, def) \
    juce::AudioParameter##kind* id = nullptr;
    MOTTLEWEFT_GLOBAL_PARAMETERS(MOTTLEWEFT_GLOBAL_POINTER)
#undef MOTTLEWEFT_GLOBAL_POINTER

    // Looks every entry up by id in the given state; an id it lacks or a parameter of another
    // class leaves a null pointer.
    void fillFrom(juce::AudioProcessorValueTreeState& state);
};
