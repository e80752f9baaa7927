#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panic button: a bold "!" drawn over the usual button background. Message thread only.
class MwPanicButton : public juce::Button
{
public:
    MwPanicButton();

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MwPanicButton)
};
