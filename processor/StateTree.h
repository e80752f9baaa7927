#pragma once

#include <functional>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

// Reading and writing the "PARAM" children of a parameter tree ("id" text, "value" a number in
// real units) on a tree that is private to the caller. Any thread; no undo.
namespace mottleweft::stateTree
{

inline const juce::Identifier paramType{ "PARAM" };
inline const juce::Identifier idProperty{ "id" };
inline const juce::Identifier valueProperty{ "value" };

// The first child of type "PARAM" whose "id", read as text, is exactly id; an invalid tree when
// there is none.
juce::ValueTree findParam(const juce::ValueTree& tree, const juce::String& id);

// The child's "value" read as a number (text as the number it begins with, else 0, read by
// numberText::readDouble). Nothing when the child is invalid, has no "value", or its value is not
// finite ("nan", "inf", "1e999"): such a value counts as none.
std::optional<double> finiteValue(const juce::ValueTree& child);

// Sets the value of the child for id, appending a new "PARAM" child with that id as the last child
// when there is none. The value is stored as a floating-point number.
void setParamValue(juce::ValueTree& tree, const juce::String& id, double value);

// For every parameter of the processor, in host order, that the tree has no child for: appends a
// "PARAM" child carrying valueOf(parameter).
void appendMissingParameters(juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& apvts,
                             const std::function<double(const juce::RangedAudioParameter&)>& valueOf);

} // namespace mottleweft::stateTree
