/*
 * Overrides the label's mouse and accessibility hooks so that the field beneath stays the control
 * the user deals with.
 */
#include "editor/controls/RightClickPassLabel.h"

void SyncDivLnf::RightClickPassLabel::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
}

bool SyncDivLnf::RightClickPassLabel::hitTest(int x, int y)
{
    // A hit test receives only a position, so buttons and keys are read from the current global
    // modifier state.
    const auto mods = juce::ModifierKeys::currentModifiers;
    if (!isBeingEdited() && (mods.isRightButtonDown() || mods.isCtrlDown()))
        return false;

    return juce::Label::hitTest(x, y);
}

std::unique_ptr<juce::AccessibilityHandler> SyncDivLnf::RightClickPassLabel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::ignored);
}
