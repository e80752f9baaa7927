#pragma once

#include "editor/controls/MottleweftLookAndFeel.h"

// The look of a division field (SyncDivSlider): no slider track, only a text box that fills the
// whole field and passes right-button and Ctrl presses to the field beneath it. The text is drawn
// by the inherited label drawing: numbers font, centred, on a rounded background. Message thread.
class SyncDivLnf : public MottleweftLookAndFeel
{
public:
    class RightClickPassLabel;

    // Draws nothing: the field shows only its text box.
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;

    // A new RightClickPassLabel in the slider's text-box colours, edited on double-click only and
    // taking at most two digits; the slider owns it.
    juce::Label* createSliderTextBox(juce::Slider&) override;

    // Both the slider and its text box cover the whole field.
    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;
};
