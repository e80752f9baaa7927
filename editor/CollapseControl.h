#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The clickable control that folds or opens one section of the body: a triangle (down when open,
// right when folded), with headerStyle also a rounded box and the section's label. It acts on the
// press, with any mouse button. Message thread only.
class CollapseControl : public juce::Component
{
public:
    // Runs onClick on the press of any mouse button.
    void mouseDown(const juce::MouseEvent&) override;

    void paint(juce::Graphics&) override;

    std::function<void()> onClick;
    bool expanded = true;
    bool headerStyle = true;
    juce::String label;
};
