/*
 * Walks the component tree depth first and puts one shared text function on the sliders it meets.
 */
#include "editor/controls/AdaptiveDecimals.h"

#include <cmath>

namespace
{

juce::String adaptiveText(double value)
{
    // The unrounded magnitude decides: 99.996 gets two decimals and shows as 100.00, not 100.0.
    const auto magnitude = std::abs(value);
    const int decimals = magnitude >= 100.0 ? 1 : (magnitude >= 10.0 ? 2 : 3);
    return juce::String(value, decimals, false);
}

} // namespace

void mwApplyAdaptiveDecimals(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
        {
            if (!slider->getProperties().contains("mwFixedText"))
                slider->textFromValueFunction = adaptiveText;
            slider->updateText();
        }
        else
        {
            mwApplyAdaptiveDecimals(*child);
        }
    }
}
