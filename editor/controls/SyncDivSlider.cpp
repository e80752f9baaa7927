#include "editor/controls/SyncDivSlider.h"

#include <cmath>

void SyncDivSlider::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }

    juce::Slider::mouseDown(e);
}

void SyncDivSlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto v = std::abs(wheel.deltaY) < std::abs(wheel.deltaX) ? -wheel.deltaX : wheel.deltaY;
    if (v == 0.0f)
        return;
    const auto d = wheel.isReversed ? -v : v;

    if ((d > 0.0f) != (wheelAccum > 0.0f))
        wheelAccum = 0.0f;

    int step = 0;
    if (wheel.isSmooth)
    {
        wheelAccum += d;
        if (std::abs(wheelAccum) < 0.3f)
            return;
        step = wheelAccum > 0.0f ? 1 : -1;
        wheelAccum -= 0.3f * (float) step;
    }
    else
    {
        step = d > 0.0f ? 1 : -1;
    }

    // The slider turns any wheel movement into at least one interval, so this tiny delta moves the
    // value by exactly one unit, clamped to the range.
    juce::MouseWheelDetails oneStep {};
    oneStep.deltaX = 0.0f;
    oneStep.deltaY = 0.001f * (float) step;
    oneStep.isReversed = false;
    oneStep.isSmooth = false;
    oneStep.isInertial = false;
    juce::Slider::mouseWheelMove(e, oneStep);
}
