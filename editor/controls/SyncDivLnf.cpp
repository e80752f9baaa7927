/*
 * Reduces a slider to its text box: the track drawing is empty, slider and box get the same
 * bounds, and the label made here carries the slider's colours and the typing rules. The slider
 * calls these overrides itself when it builds, lays out and paints its parts.
 */
#include "editor/controls/SyncDivLnf.h"

#include "editor/controls/RightClickPassLabel.h"

void SyncDivLnf::drawLinearSlider(juce::Graphics&, int, int, int, int, float, float, float,
                                  juce::Slider::SliderStyle, juce::Slider&)
{
}

juce::Label* SyncDivLnf::createSliderTextBox(juce::Slider& slider)
{
    auto* label = new RightClickPassLabel();
    label->setJustificationType(juce::Justification::centred);
    label->setBorderSize(juce::BorderSize<int>(0));
    // A minimum scale of 1 keeps the digits at full width instead of squeezing them into a narrow
    // field.
    label->setMinimumHorizontalScale(1.0f);
    // The last false makes a loss of focus keep the typed text rather than discard it.
    label->setEditable(false, true, false);
    label->setKeyboardType(juce::TextInputTarget::numericKeyboard);
    // The text editor exists only while the label is being edited, so each new one needs its own
    // filter, which it then owns (the true). Two digits cap the entry at 99, but 0 still passes
    // the filter.
    label->onEditorShow = [label]
    {
        if (auto* editor = label->getCurrentTextEditor())
            editor->setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(2, "0123456789"),
                                   true);
    };

    label->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::Label::backgroundColourId,
                     slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::Label::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    // The label hands its editing colour to its editor over the one above, and the framework's is white.
    label->setColour(juce::Label::textWhenEditingColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::TextEditor::backgroundColourId,
                     slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::TextEditor::outlineColourId,
                     slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::highlightColourId,
                     slider.findColour(juce::Slider::textBoxHighlightColourId));
    return label;
}

juce::Slider::SliderLayout SyncDivLnf::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = slider.getLocalBounds();
    return layout;
}
