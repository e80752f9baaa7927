#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MottleweftEditorContent;

// The thin overlay thumb at the content's right edge: a 4-unit bar in a 12-unit column that fades
// in on scrolling and pointer activity, holds at 0.22 for a second and fades out again. A press on
// the bar drags the body; a press above or below it jumps a page. While the body cannot scroll it
// takes no clicks, so what lies below it gets them. Message thread only.
class MwScrollThumb : public juce::Component, public juce::Timer
{
public:
    explicit MwScrollThumb(MottleweftEditorContent& host);
    ~MwScrollThumb() override;

    // Follows the host's layout: takes the host's right 12 units and starts or ends the fade for
    // whether the body can scroll. The content calls it at the end of every layout.
    void syncToHost();

    // Notes scrolling or pointer activity now, so the thumb shows for the next second.
    void noteActivity();

    // The bar in the thumb's own coordinates (design units); empty when nothing can scroll or the
    // thumb is shorter than 8 units.
    juce::Rectangle<float> thumbBounds() const;

    // The current opacity of the bar, 0 to 0.22.
    float opacity() const { return alpha; }

    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics&) override;

    // One 33 ms fade step towards 0.22 or 0; stops the timer once faded out.
    void timerCallback() override;

private:
    // The host's maxScroll, or 0 with nothing to scroll.
    int scrollRange() const;
    void scrollTo(int target);

    MottleweftEditorContent* host;
    float alpha = 0.0f;
    bool hover = false;
    bool dragging = false;
    bool shownOnce = false;
    juce::uint32 lastActivityMs = 0;
    int dragStartScroll = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MwScrollThumb)
};
