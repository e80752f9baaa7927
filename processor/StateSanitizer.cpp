#include <cmath>

#include "processor/NumberText.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"

namespace
{

using namespace mottleweft::stateTree;

// Nearest integer, halves to the even neighbour, whatever the floating-point rounding mode is.
double roundHalfToEven(double x)
{
    const double nearest = std::round(x);
    return std::abs(x - nearest) == 0.5 ? 2.0 * std::round(x / 2.0) : nearest;
}

double defaultValue(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

// Older layouts split 20 Hz to 20 kHz into the four bands at three crossover frequencies; each band
// becomes a centre at the geometric middle of its edges and a width from their distance.
void migrateLegacyCrossovers(juce::ValueTree& tree)
{
    const char* const crossoverIds[] = { "crossover1", "crossover2", "crossover3" };

    const auto c1 = finiteValue(findParam(tree, crossoverIds[0]));
    const auto c2 = finiteValue(findParam(tree, crossoverIds[1]));
    const auto c3 = finiteValue(findParam(tree, crossoverIds[2]));

    if (c1 && c2 && c3)
    {
        const double edges[] = { 20.0, *c1, *c2, *c3, 20000.0 };

        for (int band = 0; band < mottleweft::numBands; ++band)
        {
            const double lo = edges[band];
            const double hi = edges[band + 1];

            const auto centreId = mottleweft::bandParamId("bandCenter", band);
            auto centre = finiteValue(findParam(tree, centreId));
            if (!centre)
            {
                centre = juce::jlimit(20.0, 20000.0,
                                      roundHalfToEven(std::sqrt(juce::jmax(lo, 1.0) * juce::jmax(hi, 1.0))));
                setParamValue(tree, centreId, *centre);
            }

            const auto widthId = mottleweft::bandParamId("bandWidth", band);
            if (!finiteValue(findParam(tree, widthId)))
            {
                // Finite edges and a centre of at least 1 keep w a number (at worst an infinity).
                const double w = (hi - lo) * 50.0 / juce::jmax(*centre, 1.0);
                setParamValue(tree, widthId, w < 0.1 ? 0.1 : std::round(juce::jmin(w, 100.0) * 10.0) / 10.0);
            }
        }
    }

    for (const auto* id : crossoverIds)
        if (const auto child = findParam(tree, id); child.isValid())
            tree.removeChild(child, nullptr);
}

// Whether the framework's own conversion to a number, through which the parameter tree and the
// editor read these properties, may be given the property.
bool safeForFramework(const juce::var& property)
{
    return !property.isString() || mottleweft::numberText::frameworkReadsSafely(property.toString());
}

// Gives every child without a value the default of its parameter. The framework binds a parameter
// to every child carrying its id, whatever the child's type, so a value that is not a finite number
// is replaced on any such child: it must never reach a parameter. A value in text that the
// framework's reader cannot take safely becomes the number it stands for.
void fillValuelessChildren(juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& apvts)
{
    for (auto child : tree)
    {
        const auto* parameter = apvts.getParameter(child.getProperty(idProperty).toString());
        if (parameter == nullptr)
            continue;

        const bool hasValue = child.hasProperty(valueProperty);
        const auto value = finiteValue(child);
        if ((child.hasType(paramType) && !hasValue) || (hasValue && !value))
            child.setProperty(valueProperty, defaultValue(*parameter), nullptr);
        else if (hasValue && !safeForFramework(child.getProperty(valueProperty)))
            child.setProperty(valueProperty, *value, nullptr);
    }
}

// The scale that the editor reads from the tree, when its text is one that the framework's reader
// cannot take safely, becomes the number it stands for.
void repairScale(juce::ValueTree& tree)
{
    const juce::Identifier scale { "uiScale" };
    const auto& stored = tree.getProperty(scale);
    if (!safeForFramework(stored))
        tree.setProperty(scale, mottleweft::numberText::readDouble(stored.toString()), nullptr);
}

} // namespace

void MottleweftAudioProcessor::migrateLegacyDivParams(juce::ValueTree& tree)
{
    // The division menu's denominators: legacy index i stands for 1/kDen[i] of a whole note.
    static constexpr int kDen[] = { 1, 2, 4, 6, 8, 12, 16, 24 };

    for (int band = 0; band < mottleweft::numBands; ++band)
    {
        for (const juce::String prefix : { "grain", "gate", "lfo" })
        {
            const auto legacy = findParam(tree, mottleweft::bandParamId(prefix + "Div", band));
            if (!legacy.isValid())
                continue;

            const auto numId = mottleweft::bandParamId(prefix + "SyncNum", band);
            const auto denId = mottleweft::bandParamId(prefix + "SyncDen", band);

            if (!findParam(tree, numId).isValid() && !findParam(tree, denId).isValid())
            {
                // Clamped while still a double: a value such as 1e30 has no integer to convert to.
                const double index =
                    juce::jlimit(0.0, 7.0, roundHalfToEven(finiteValue(legacy).value_or(0.0)));
                setParamValue(tree, numId, 1.0);
                setParamValue(tree, denId, (double) kDen[(size_t) index]);
            }

            tree.removeChild(legacy, nullptr);
        }
    }
}

void MottleweftAudioProcessor::sanitizeLoadedState(juce::ValueTree& tree,
                                                   juce::AudioProcessorValueTreeState& apvts,
                                                   bool fillMissing)
{
    if (!tree.isValid())
        return;

    migrateLegacyDivParams(tree);
    migrateLegacyCrossovers(tree);
    fillValuelessChildren(tree, apvts);
    repairScale(tree);

    if (fillMissing)
        mottleweft::stateTree::appendMissingParameters(tree, apvts, defaultValue);
}
