#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// One number field of a tempo division (numerator or denominator, 1 to 99): only its text box
// shows; a vertical drag, the wheel or typing changes it, and a right-button or Ctrl press asks its
// owner for the division menu instead. Message thread only.
class SyncDivSlider : public juce::Slider
{
public:
    // Run instead of the slider's own press handling on a right-button or Ctrl press.
    std::function<void()> onRightClick;

    // A right-button or Ctrl press runs onRightClick and starts no drag; any other press is the
    // slider's.
    void mouseDown(const juce::MouseEvent&) override;

    // Every wheel notch moves the value by exactly one step; trackpad scrolling moves it once per
    // 0.3 of accumulated scroll, and a change of direction drops the partial amount.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    float wheelAccum = 0.0f;
};
