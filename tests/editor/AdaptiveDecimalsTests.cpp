// The adaptive number text that the editor gives its sliders, and which sliders get it.

#include <gtest/gtest.h>

#include "editor/controls/AdaptiveDecimals.h"

namespace
{

// Checks how mwApplyAdaptiveDecimals walks a component tree and replaces the number text of the
// sliders it finds below the root. Each test builds a small tree, sets up its sliders, applies the
// function once and then reads the texts back through getTextFromValue or the text box. ownText is
// a marker: a slider that still answers "own" was left alone, one that answers digits was reached.
// The marker therefore has to be installed before the function runs.
juce::String ownText(double)
{
    return "own";
}

} // namespace

TEST(AdaptiveDecimals, DecimalsFollowTheMagnitude)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The unrounded magnitude picks the decimals: three below 10, two below 100, one from 100 up,
    // whatever the sign. So 99.999 keeps two and rounds to "100.00", while 100.0 itself shows one.
    const Case cases[] {
        { 5.0, "5.000" },   { 42.5, "42.50" },    { 250.0, "250.0" },   { -12.0, "-12.00" },
        { -0.5, "-0.500" }, { 99.999, "100.00" }, { 0.0, "0.000" },     { 9.9994, "9.999" },
        { 10.0, "10.00" },  { 100.0, "100.0" },   { -100.0, "-100.0" }, { 20000.0, "20000.0" },
    };

    juce::Component root;
    juce::Slider slider;
    slider.setRange(-100000.0, 100000.0);
    root.addChildComponent(slider);
    mwApplyAdaptiveDecimals(root);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(slider.getTextFromValue(c.value), c.text);
    }

    // The slider appends its suffix after the number text, so a suffix set after the call still
    // shows.
    slider.setTextValueSuffix(" ms");
    EXPECT_EQ(slider.getTextFromValue(5.0), "5.000 ms");
}

TEST(AdaptiveDecimals, ReachesNestedSlidersOnlyAndRefreshesTheirText)
{
    juce::Component root;
    juce::Component outer;
    juce::Component inner;
    juce::Slider deep(juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    juce::Slider fixedFalse;
    juce::Slider fixedTrue;
    juce::Slider childOfSlider;

    root.addChildComponent(outer);
    outer.addChildComponent(inner);
    inner.addChildComponent(deep);
    root.addChildComponent(fixedFalse);
    root.addChildComponent(fixedTrue);
    deep.addChildComponent(childOfSlider);

    for (auto* slider : { &deep, &fixedFalse, &fixedTrue, &childOfSlider })
    {
        slider->setRange(0.0, 1000.0);
        slider->textFromValueFunction = ownText;
        slider->valueFromTextFunction = [](const juce::String&) { return 7.0; };
    }
    // Set while ownText is still installed, so the box holds "own" until the call below rewrites
    // it.
    deep.setValue(42.5, juce::dontSendNotification);
    fixedFalse.getProperties().set("mwFixedText", false);
    fixedTrue.getProperties().set("mwFixedText", true);

    mwApplyAdaptiveDecimals(root);

    EXPECT_EQ(deep.getTextFromValue(42.5), "42.50");
    EXPECT_EQ(deep.getValueFromText("anything"), 7.0);   // the parsing side stays
    EXPECT_EQ(fixedFalse.getTextFromValue(42.5), "own"); // presence alone exempts
    EXPECT_EQ(fixedTrue.getTextFromValue(42.5), "own");
    EXPECT_EQ(childOfSlider.getTextFromValue(42.5), "own"); // no descent into a slider

    // The text box shows the new text at once.
    juce::Label* box = nullptr;
    for (auto* child : deep.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), "42.50");
}

TEST(AdaptiveDecimals, RootSliderKeepsItsOwnText)
{
    juce::Slider root;
    juce::Slider child;
    root.addChildComponent(child);
    root.textFromValueFunction = ownText;
    child.textFromValueFunction = ownText;

    // The walk starts at the root's children, so a slider passed as the root keeps its text
    // although its child changes.
    mwApplyAdaptiveDecimals(root);

    EXPECT_EQ(root.getTextFromValue(5.0), "own");
    EXPECT_EQ(child.getTextFromValue(5.0), "5.000");
}
