#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text layout and the placement of the hover-help box, in the content's design units.
// Message thread only.

// Lays `text` out for the box: Verdana 12 with kerning 0.08 in the text colour, top-left, in
// lines of balanced length at most 280 units wide.
void mwLayOutHelpText(juce::TextLayout& layout, const juce::String& text);

// The size of the box that shows `layout`: the text's size rounded up plus 9 units of margin on
// each side.
juce::Point<int> mwHelpBoxSize(const juce::TextLayout& layout);

// Where a box of `boxSize` goes for the pointer at `pointer` in a content of `contentSize`: 16
// right of and 20 below the pointer, on the other side of it on an axis where it would come closer
// than 4 units to the far edge, and at least 4 units inside the top-left edges, which win over the
// far ones (a content too small for the box keeps it at (4, 4)).
juce::Rectangle<int> mwPlaceHelpBox(juce::Point<int> pointer, juce::Point<int> boxSize,
                                    juce::Point<int> contentSize);
