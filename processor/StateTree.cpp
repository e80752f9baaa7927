/*
 * Finds, reads, sets and adds the parameter children of a tree through handles that share its
 * nodes, so a change made to a found child shows in the tree itself. Setting a value searches
 * first and appends only when the search fails, which keeps it from adding a second child for an
 * id.
 */
#include "processor/StateTree.h"

#include <cmath>
#include <unordered_set>

#include "processor/NumberText.h"

namespace mottleweft::stateTree
{
namespace
{

// Doesn't look for an existing child with this id; callers must have ruled one out.
void appendParam(juce::ValueTree& tree, const juce::String& id, double value)
{
    juce::ValueTree child(paramType);
    child.setProperty(idProperty, id, nullptr);
    child.setProperty(valueProperty, value, nullptr);
    tree.appendChild(child, nullptr);
}

} // namespace

juce::ValueTree findParam(const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType(paramType) && child.getProperty(idProperty).toString() == id)
            return child;
    return {};
}

std::optional<double> finiteValue(const juce::ValueTree& child)
{
    if (!child.hasProperty(valueProperty))
        return std::nullopt;

    // Text goes through readDouble, not the framework's own conversion; other types convert
    // directly, so an integer 3 gives 3.0.
    const auto& property = child.getProperty(valueProperty);
    const auto value = property.isString() ? numberText::readDouble(property.toString())
                                           : static_cast<double>(property);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

void setParamValue(juce::ValueTree& tree, const juce::String& id, double value)
{
    // With duplicate ids only the first child changes, the same one that findParam reads.
    if (auto child = findParam(tree, id); child.isValid())
        child.setProperty(valueProperty, value, nullptr);
    else
        appendParam(tree, id, value);
}

void appendMissingParameters(juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& apvts,
                             const std::function<double(const juce::RangedAudioParameter&)>& valueOf)
{
    // One pass over the children instead of a search per parameter: a tree may hold many.
    std::unordered_set<juce::String> present;
    // A child without a usable value still counts as present, so it gets no default here.
    for (const auto& child : tree)
        if (child.hasType(paramType))
            present.insert(child.getProperty(idProperty).toString());

    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(parameter))
            if (present.count(ranged->paramID) == 0)
                appendParam(tree, ranged->paramID, valueOf(*ranged));
}

} // namespace mottleweft::stateTree
