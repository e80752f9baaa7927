#pragma once

#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's flat dark look: colours for JUCE's menus, alert windows, text editors, buttons, combo
// boxes and scroll bars, and the drawing of buttons, combo boxes, labels, linear sliders and knobs
// with the palette and the font helpers. Message thread only.
//
// Widgets steer the drawing through their component properties:
//   "accentColour" (int, ARGB)  accent of a slider; absent: 0xff00aaff
//   "midiCC" (int)              controller bound to the slider's parameter, -1 when none; absent: -1
//   "midiLearning" (bool)       the slider's parameter waits for a controller (drawLearningRing);
//                               absent: false
//   "mwFixedText" (any)         the slider keeps its own number text (see mwApplyAdaptiveDecimals)
// and a label whose component ID is "num" draws its text in the numbers font.
class MottleweftLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MottleweftLookAndFeel();

    // The embedded Jost face at `height` pixels with kerning 0.08 (Verdana when it failed to load).
    juce::Font numbersFont(float height) const;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawLabel(juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont(juce::Label&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;

    // The ring around a rotary knob whose "midiLearning" is set: a circle 5 pixels outside the
    // dial's track, stroked 2.5 wide in the knob's accent, its opacity pulsing between 0 and 0.7
    // once a second; nothing for any other slider. It reaches past the knob's bounds, so the knob's
    // parent draws it over its children, with `g` in the parent's coordinates.
    void drawLearningRing(juce::Graphics& g, juce::Slider& knob);

    // The part of the knob's parent, in the parent's coordinates, that drawLearningRing paints.
    static juce::Rectangle<int> learningRingArea(juce::Slider& knob);

protected:
    // Wall-clock milliseconds since 1970 that time the learning ring's pulse; tests fix it.
    virtual juce::int64 wallClockMillis() const;

private:
    // The learning ring's centre in the knob's parent and its radius.
    static std::pair<juce::Point<float>, float> learningRingCircle(juce::Slider& knob);

    juce::Typeface::Ptr numbersTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MottleweftLookAndFeel)
};
