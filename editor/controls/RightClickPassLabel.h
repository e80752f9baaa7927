#pragma once

#include "editor/controls/SyncDivLnf.h"

// The text box of a division field. While it is not being edited, a right-button or Ctrl press
// passes through it to the field beneath, which opens the division menu; wheel events are left to
// the field, which hears them as the box's mouse listener. Hidden from assistive tools: the field
// itself is the control. Message thread only.
class SyncDivLnf::RightClickPassLabel : public juce::Label
{
public:
    // Does nothing: the field gets the event as this box's mouse listener, and must not get it a
    // second time from the box's parent.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // False for a right-button or Ctrl press while not being edited; otherwise the usual test.
    bool hitTest(int x, int y) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
