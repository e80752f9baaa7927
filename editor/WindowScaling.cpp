/*
 * Converts between window pixels and design units with functions that keep no state; only the
 * display cap asks the desktop.
 */
#include "editor/WindowScaling.h"

#include <cmath>

#include "editor/EditorDesign.h"

namespace mottleweft::scaling
{

float openingScale(const juce::var& storedScale)
{
    const auto scale = storedScale.isVoid() ? 1.0f : (float) (double) storedScale;
    // A NaN would pass through jlimit unchanged, since comparisons with it are false.
    if (!std::isfinite(scale))
        return 1.0f;
    return juce::jlimit(minOpeningScale, maxOpeningScale, scale);
}

int roundHalfAway(float value)
{
    return (int) std::lround(value);
}

int windowHeightFor(int width, int bodyHeight, int cap)
{
    const auto scale = juce::jmax((float) width / (float) design::width, 0.0001f);
    const auto wanted = roundHalfAway((float) (bodyHeight + 2 * design::barHeight) * scale);
    // With a scale of 0.5 the floor is 64 pixels, which is returned even when the cap is 50.
    return juce::jmax(juce::jmin(wanted, cap), roundHalfAway(128.0f * scale));
}

int displayHeightCap(juce::Rectangle<int> screenBounds)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(screenBounds);
    if (display == nullptr)
        return noDisplayCap;
    return (int) std::lround(0.95 * (double) display->userArea.getHeight());
}

int visibleBodyHeight(int windowHeight)
{
    return windowHeight >= 2 * design::barHeight + 2 ? windowHeight - 2 * design::barHeight : 1;
}

} // namespace mottleweft::scaling
