#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The undo or redo button: a circular arrow turning counter-clockwise (undo) or clockwise (redo),
// open at the bottom, drawn over the usual button background. Message thread only.
class MwArrowButton : public juce::Button
{
public:
    explicit MwArrowButton(bool redoArrow);

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    bool redo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MwArrowButton)
};
